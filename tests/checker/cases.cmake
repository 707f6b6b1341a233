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
