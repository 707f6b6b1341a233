# The checker's table: one small broken suite per row, one fault each. A row's
# directory holds the files that differ from base/ (or a generate.cmake that
# writes them); the report must give exactly these finding lines, in this
# order, and this exit code, and where the directory holds a report.json, that
# whole JSON report. The files must come out of the check unchanged.
checker_case(misspelt-general-key 1
    "warning: harbell.ini [General] SuitName: names no setting, did you mean SuiteName?")
# A name near no setting gets no guess.
checker_case(unknown-general-key 1
    "warning: harbell.ini [General] InstallerColour: names no setting")
checker_case(misspelt-product-key 1
    "warning: products.ini [Beta] DisplayNme: names no setting, did you mean DisplayName?")
checker_case(misspelt-section 1
    "warning: hbsetup.ini [Silent Setp]: no setting is kept in this section, did you mean [Silent Setup]?")
checker_case(general-key-in-other-section 1
    "warning: harbell.ini [General] SetupBuild: is not read from here: SetupBuild is kept in harbell.ini [Version information]")
checker_case(product-key-in-product-file 1
    "warning: products.ini [Alpha] InstallMode: is not read from here: InstallMode is kept in the PlugInDLL section of plugins.ini")
checker_case(attribute-in-file 1
    "warning: products.ini [Alpha] Selected: is not read from here: Selected is kept in memory only, as a runtime attribute")
checker_case(gap-in-numbering 1
    "warning: products.ini [Suite Products] Product3Description: the list ends before it, at Product2Description, so it is never read"
    "warning: products.ini [Beta]: no product of the list names this section"
    "warning: plugins.ini [beta.dll]: no product's PlugInDLL names this section")
# The list's reads ask for Product1Description, Product2Description and so on,
# spelt just so: another key of the section is never read.
checker_case(misspelt-product-entry 1
    "warning: products.ini [Suite Products] Product3Desciption: names no product entry, did you mean Product3Description?")
checker_case(product-entry-spelling 1
    "warning: products.ini [Suite Products] Product0Description: names no product entry, did you mean Product1Description?"
    "warning: products.ini [Suite Products] Product02Description: names no product entry, did you mean Product2Description?")
checker_case(unmatched-plugin-section 1
    "warning: plugins.ini [gamma.dll]: no product's PlugInDLL names this section")
checker_case(unnamed-product-section 1
    "warning: products.ini [Gamma]: no product of the list names this section")
checker_case(duplicate-product-names 1
    "warning: products.ini [Suite Products] Product3Description: names ALPHA again, as Product1Description does: both read the section [ALPHA]")
checker_case(too-many-products 1
    "warning: products.ini [Suite Products] Product128Description: is product 128, and the list keeps only the first 127: the library reads it and drops it")
checker_case(missing-setting-without-default 2
    "error: KAVORI_InitializeProductInfo: answers 2: Unable to read setting TargetDirectory for the product Beta"
    "error: products.ini [Beta] TargetDirectory: is missing and has no default: the products cannot be read")
checker_case(value-rejected 1
    "warning: hbsetup.ini [Silent Setup] Reboot: the value 5 breaks the rule [1, 3], the default 2 is used instead")
checker_case(value-rejected-without-default 1
    "warning: hbsetup.ini [Harbell common] RebootNeeded: the value 2 breaks the rule [0, 1], and without a default every read of it fails")
checker_case(text-cut 1
    "warning: harbell.ini [General] SuiteName: the value is 1024 characters long, the library reads only the first 1023")
# A text of 1023 characters is read whole: the base suite with it is clean.
checker_case(text-fits 0)
checker_findings_only(--findings-only)

# A file without a byte order mark is read in the ANSI code page, and the
# reports show its texts as that code page gives them.
checker_case(utf8-without-bom 1
    "warning: products.ini line 10 [Alpha] DisplayName: the file is UTF-8 without a byte order mark, so the library reads this text in the ANSI code page, as \"Quorvel Carte GÃ©o\": save the file as UTF-8 with a byte order mark, or in the ANSI code page")
checker_case(ansi-text 0)
checker_case(utf8-with-bom 0)
checker_case(utf16-with-bom 0)
checker_case(utf16-without-bom 2
    "error: products.ini: is UTF-16 without a byte order mark: the library reads it in the ANSI code page and gets nothing from it; save it as UTF-16 with a byte order mark (\"Unicode\" in Notepad) or as UTF-8 with one")
checker_case(utf16be-without-bom 2
    "error: plugins.ini: is UTF-16 without a byte order mark: the library reads it in the ANSI code page and gets nothing from it; save it as UTF-16 with a byte order mark (\"Unicode\" in Notepad) or as UTF-8 with one")

# A file with a mark is read as the characters it holds, which the library
# gets in the ANSI code page; one it lacks becomes "?" or a near letter.
checker_case(outside-code-page-utf8 1
    "warning: products.ini line 8 [Alpha] TargetDirectory: holds characters that the ANSI code page lacks, so the library gets this text as \"????t?? Oµ??a\": keep such text out of the files, or use only characters of the ANSI code page")
checker_case(outside-code-page-utf16 1
    "warning: hbsetup.ini line 2 [Harbell common] SetupLanguage: holds characters that the ANSI code page lacks, so the library gets this text as \"????????\": keep such text out of the files, or use only characters of the ANSI code page")

# The platform reads the first section of a name and the first key of a name
# in it; its list calls give each name once, so a repeat is lost in silence.
checker_case(repeated-section 1
    "warning: products.ini line 15 [Suite Products]: repeats the section of line 1: the library reads only the first [Suite Products], line 1, and nothing of this one: Product3Description is only here")
checker_case(repeated-general-section 1
    "warning: harbell.ini line 7 [general]: repeats the section of line 1: the library reads only the first [General], line 1, and nothing of this one")
# Other letter case and blanks make no other name, in UTF-16 as in ANSI.
checker_case(repeated-section-utf16 1
    "warning: plugins.ini line 7 [BETA.DLL]: repeats the section of line 4: the library reads only the first [beta.dll], line 4, and nothing of this one")
checker_case(repeated-section-holds-required 2
    "error: KAVORI_InitializeProductInfo: answers 2: Unable to read setting TargetDirectory for the product Beta"
    "error: products.ini [Beta] TargetDirectory: is missing and has no default: the products cannot be read"
    "warning: products.ini line 14 [Beta]: repeats the section of line 10: the library reads only the first [Beta], line 10, and nothing of this one: TargetDirectory is only here")
checker_case(repeated-key 1
    "warning: products.ini line 10 [Alpha] maybedeselected: repeats the key of line 8: the library reads only the first, so the value is \"0\", not \"1\"")
# A section nothing reads is said once, not once more for its repeated keys.
checker_case(repeated-key-in-unread-section 1
    "warning: products.ini [Gamma]: no product of the list names this section")

# Values that the library reads as something other than their author meant.
checker_case(integer-not-a-number 1
    "warning: hbsetup.ini [Silent Setup] Reboot: the value \"two\" is not a number: the library reads it as 0, which breaks the rule [1, 3], the default 2 is used instead"
    "warning: products.ini [Beta] MayBeDeselected: the value \"true\" is not a number: the library reads it as 0")
checker_findings_only(--findings-only)
checker_findings_only(-q)
# A ";" right after a value's text (Beta's TargetDirectory) is no comment.
checker_case(comment-after-value 1
    "warning: hbsetup.ini [Silent Setup] Reboot: the value \"3\t; when the plug-ins ask\" holds a comment, but an INI file has no comments after a value: the library reads it as 3"
    "warning: products.ini [Alpha] ProductVersion: the value \"2.3 ; first public release\" holds a comment, but an INI file has no comments after a value: the library reads all of it")
checker_case(empty-required-value 2
    "error: KAVORI_InitializeProductInfo: answers 2: Unable to read setting PlugInDLL for the product Beta"
    "error: products.ini [Beta] PlugInDLL: is empty and has no default: the products cannot be read"
    "warning: plugins.ini [beta.dll]: no product's PlugInDLL names this section")
# 4294967295 still fits 32 bits (it reads as -1); one more does not.
checker_case(integer-beyond-32-bits 2
    "warning: products.ini [Alpha] InstallSize: is not read from here: InstallSize is kept in memory only, as a runtime attribute"
    "error: products.ini [Alpha] InstallSize: the value 5000000000 is beyond the 32-bit limit 4294967295: the library keeps only its low 32 bits, 705032704"
    "error: products.ini [Beta] ProtectionLevel: the value -2147483649 is beyond the 32-bit limit -2147483648: the library keeps only its low 32 bits, 2147483647")

# Suites without products, or with their files mixed up: one finding for the
# cause, not one for every section it leaves unread.
checker_case(empty-product-file 2
    "error: products.ini: is empty: the suite has 0 products")
checker_case(list-starts-late 2
    "warning: products.ini [Suite Products] Product2Description: the list ends before it, at Product1Description, so it is never read"
    "error: products.ini [Suite Products]: has no Product1Description, where the list starts: the suite has 0 products")
checker_case(same-file-twice 2 FILES harbell.ini harbell.ini products.ini plugins.ini
    "error: harbell.ini: is named twice, as general file 1 and general file 2, but holds none of the sections read from general file 2: [Harbell common] and [Silent Setup]")
checker_case(product-file-twice 2 FILES harbell.ini hbsetup.ini products.ini ./products.ini
    "error: ./products.ini: is named twice, as the product information file and the second product file, but holds none of the sections read from the second product file: [alpha.dll] and [beta.dll]")
checker_case(general-files-swapped 2 FILES hbsetup.ini harbell.ini products.ini plugins.ini
    "error: hbsetup.ini: the files are in the wrong order: hbsetup.ini is given as general file 1 and harbell.ini as general file 2, but harbell.ini holds [General] and [Version information] and hbsetup.ini holds [Harbell common] and [Silent Setup]: swap the two")
checker_case(product-files-swapped 2 FILES harbell.ini hbsetup.ini plugins.ini products.ini
    "error: plugins.ini: the files are in the wrong order: plugins.ini is given as the product information file and products.ini as the second product file, but products.ini holds [Suite Products]: swap the two")

# Names that are a slip away from the one the library reads.
checker_case(misspelt-suite-products 2
    "error: products.ini [Suite Product]: is not read, so the suite has 0 products, did you mean [Suite Products]?")
checker_case(misspelt-product-section 2
    "error: KAVORI_InitializeProductInfo: answers 2: Unable to read setting ShortName for the product Beta"
    "error: products.ini [Suite Products] Product2Description: names the section [Beta], which products.ini lacks: the products cannot be read, did you mean [Betas]?")
checker_findings_only(-q)
checker_case(misspelt-plugin-section 1
    "warning: plugins.ini [betta.dll]: no product's PlugInDLL names this section, did you mean [beta.dll]? Beta's PlugInDLL names [beta.dll], which plugins.ini lacks")
# The general sections' names are built in: one of the suite's own naming is
# known by its keys or by its last word.
checker_case(own-general-section-name 1
    "warning: hbsetup.ini [Quorvel common]: no setting is kept in this section: the library reads [Harbell common] from this file, a name built into it")
checker_case(own-general-section-name-by-keys 1
    "warning: hbsetup.ini [Quorvel settings]: no setting is kept in this section: the library reads [Harbell common] from this file, a name built into it")

# One file may serve as two of the four, under two names: its sections are
# read for both.
checker_case(one-general-file 0 FILES harbell.ini ./harbell.ini products.ini plugins.ini)
checker_case(plug-in-sections-in-product-file 0 FILES harbell.ini hbsetup.ini products.ini products.ini)

# Invocations that check nothing: one line on the error output and exit 2. They
# run in a copy of base/.
checker_invocation(no-files 2
    "kavori-check: give the four files of the suite: general 1, general 2, product information, second product file (kavori-check --help)")
checker_invocation(unreadable-file 2 "kavori-check: cannot read nothere.ini"
    harbell.ini hbsetup.ini nothere.ini plugins.ini)
checker_invocation(unknown-option 2 "kavori-check: unknown option --jsn (kavori-check --help)"
    --jsn harbell.ini hbsetup.ini products.ini plugins.ini)
checker_invocation(findings-only-with-json 2
    "kavori-check: --findings-only is for the text report: --json keeps everything (kavori-check --help)"
    --json -q harbell.ini hbsetup.ini products.ini plugins.ini)
