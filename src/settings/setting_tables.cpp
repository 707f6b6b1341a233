/*
 * Defines the four constant tables that describe the attributes and settings of the suite and of a
 * product, and checks them while compiling. Setting rows come from the String and Integer
 * builders, whose overloads turn the default column into one of three forms: a fixed value, no
 * default, or the value of an earlier setting. Attribute rows come from macros and carry just an
 * identifier, a type, a validator and sometimes a name. Each table ends with a terminator row,
 * since the checks and FindTableRow are given no row count. The checks come last, walk the
 * finished tables and stop the build when a rule is broken.
 */
#include "settings/setting_tables.h"

#include "kavori.h"
#include "settings/validators.h"
#include "settings/value.h"

#include <cstddef>

namespace {

// Whether ReadInitialInfo reads the setting, and LogInitialInfo traces it.
enum InitialRead : BOOL {
    // A type of its own keeps the last column strict: a bare TRUE or 1 does not convert to it,
    // while its own values fit the BOOL field without a cast.
    kReadOnRequest = FALSE,
    kReadInitially = TRUE,
};

// The default column of a setting without a default.
struct NoDefault {};
// Its type alone picks the overload, so a row without a default cannot be confused with one whose
// default is 0 or "".
constexpr NoDefault kNoDefault{};

// The default column of a setting whose default is the current value of an
// earlier setting of the same table.
template <typename Id>
struct DefaultFrom {
    // The source has to be wrapped in this type. A bare setting identifier in an Integer row would
    // convert to LONG and be kept as a fixed number, which the checks below cannot tell from an
    // intended one.
    explicit constexpr DefaultFrom(Id idIn) : id(idIn) {}
    Id id;
};

// The setting identifiers of kavori.h come in one enum per table, and each
// table's settings are kept in its own owner's storages: a row that names an
// attribute, a bare number or another table's storage fails to compile.
template <typename Id>
struct StorageOf;
// The primary template has no body, so an identifier type without a specialization has no Type and
// no row builder accepts it. The enum is reached through decltype of one of its members; SuiteName
// stands for the whole enum here, not for its own row.
template <>
struct StorageOf<decltype(KAVORI_GENERAL_SuiteName)> {
    using Type = GeneralStorage;
};
template <>
struct StorageOf<decltype(KAVORI_PRODUCT_ProductName)> {
    using Type = ProductStorage;
};
// The compiler cannot deduce Id through this alias, so the identifier column settles it, and the
// storage must then convert to that table's enum. PRODUCT(Hidden) with kIniGeneral is refused,
// since one enum does not convert to another.
template <typename Id>
using StorageFor = typename StorageOf<Id>::Type;

// One row builder per type and kind of default, so that a row names only the
// columns it uses.
template <typename Id>
constexpr SettingDefinition String(Id id, const char* pchName, ValidatorKind nValidator, const char* pchDefault,
                                   StorageFor<Id> nStorage, InitialRead bInitialRead) {
    // The pointer is kept, not copied, so the text must live as long as the program, as literals
    // do. TRUE goes in even for "": a setting with that default answers a missing entry with the
    // empty text and status ok, where one without a default passes the failure on.
    return {static_cast<DWORD>(id), pchName, kTypeString, nValidator, TRUE,
            kNoDefaultSource,       0,       pchDefault,  nStorage,   bInitialRead};
}
// A fixed text default is a text; "" is one of its own.
template <typename Id>
SettingDefinition String(Id, const char*, ValidatorKind, std::nullptr_t, StorageFor<Id>, InitialRead) = delete;
template <typename Id>
constexpr SettingDefinition String(Id id, const char* pchName, ValidatorKind nValidator, NoDefault,
                                   StorageFor<Id> nStorage, InitialRead bInitialRead) {
    return {static_cast<DWORD>(id), pchName, kTypeString, nValidator, FALSE,
            kNoDefaultSource,       0,       nullptr,     nStorage,   bInitialRead};
}
template <typename Id>
constexpr SettingDefinition String(Id id, const char* pchName, ValidatorKind nValidator, DefaultFrom<Id> source,
                                   StorageFor<Id> nStorage, InitialRead bInitialRead) {
    // TRUE together with a source and empty fixed columns marks this form. Both identifiers have
    // the type Id, so the source cannot come from another table; that it is an earlier row of the
    // same type is left to SettingsAreSound.
    return {static_cast<DWORD>(id),        pchName, kTypeString, nValidator, TRUE,
            static_cast<DWORD>(source.id), 0,       nullptr,     nStorage,   bInitialRead};
}
template <typename Id>
constexpr SettingDefinition Integer(Id id, const char* pchName, ValidatorKind nValidator, LONG nDefault,
                                    StorageFor<Id> nStorage, InitialRead bInitialRead) {
    // A fixed 0 puts the same number in the row as no default does, and only the TRUE tells them
    // apart: UserMode falls back to 0, whereas RebootNeeded has nothing to fall back to.
    return {static_cast<DWORD>(id), pchName,  kTypeInteger, nValidator, TRUE,
            kNoDefaultSource,       nDefault, nullptr,      nStorage,   bInitialRead};
}
template <typename Id>
constexpr SettingDefinition Integer(Id id, const char* pchName, ValidatorKind nValidator, NoDefault,
                                    StorageFor<Id> nStorage, InitialRead bInitialRead) {
    return {static_cast<DWORD>(id), pchName, kTypeInteger, nValidator, FALSE,
            kNoDefaultSource,       0,       nullptr,      nStorage,   bInitialRead};
}
template <typename Id>
constexpr SettingDefinition Integer(Id id, const char* pchName, ValidatorKind nValidator, DefaultFrom<Id> source,
                                    StorageFor<Id> nStorage, InitialRead bInitialRead) {
    // InitialSelected uses this form: its default is the value of InstallMode, not the number of
    // that identifier.
    return {static_cast<DWORD>(id),        pchName, kTypeInteger, nValidator, TRUE,
            static_cast<DWORD>(source.id), 0,       nullptr,      nStorage,   bInitialRead};
}

// Every table ends with a row whose identifier is kTableEnd and whose other
// fields are all zero.
constexpr AttributeDefinition kAttributeTableEnd = {kTableEnd, 0, kValidatorNone, nullptr};
// The source column is written as 0 rather than kNoDefaultSource, because the last check of
// SettingsAreSound compares it with 0. A setting table without this row fails to compile: the
// checks would read past the array, which a constant expression may not do.
constexpr SettingDefinition kSettingTableEnd = {kTableEnd, nullptr, 0, kValidatorNone, FALSE, 0,
                                                0,         nullptr, 0, kReadOnRequest};

}  // namespace

// The name of a setting is its identifier's name in kavori.h without the prefix.
#define GENERAL(name) KAVORI_GENERAL_##name, #name
// One macro argument becomes two function arguments: PRODUCT(Hidden) gives KAVORI_PRODUCT_Hidden,
// "Hidden". The text is also the entry name a setting hands to its storage, so renaming an
// identifier changes which stored entry is looked up.
#define PRODUCT(name) KAVORI_PRODUCT_##name, #name
// An attribute row: a named attribute carries its name, the others none.
#define GENERAL_ATTR(name, type, validator) \
    { KAVORI_GENERAL_ATTR_##name, type, validator, #name }
#define PRODUCT_ATTR(name, type, validator) \
    { KAVORI_PRODUCT_ATTR_##name, type, validator, #name }
// The argument is pasted onto the prefix and never read as a number, so 2010B works here although
// it is no valid number by itself.
#define PRODUCT_ATTR_UNNAMED(id, type, validator) \
    { KAVORI_PRODUCT_ATTR_##id, type, validator, nullptr }

// The tables are constexpr so that they are built before any process-wide
// object that reads them at load.
// clang-format off

constexpr AttributeDefinition kGeneralAttributeTable[] = {
    GENERAL_ATTR(CommonComponentsSize, kTypeInteger, kValidatorNone),
    kAttributeTableEnd,
};

// The attributes named by their identifier have no name of their own; the
// installer reaches them by identifier only.
constexpr AttributeDefinition kProductAttributeTable[] = {
    PRODUCT_ATTR(Selected,              kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(20101,         kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(20102,         kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(20103,         kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(20104,         kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(20105,         kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(20106,         kTypeString,  kValidatorNonEmpty),
    PRODUCT_ATTR_UNNAMED(20107,         kTypeString,  kValidatorNonEmpty),
    PRODUCT_ATTR(InstallSize,           kTypeInteger, kValidatorNone),
    PRODUCT_ATTR_UNNAMED(20109,         kTypeString,  kValidatorNone),
    PRODUCT_ATTR(Installed,             kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(2010B,         kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(2010C,         kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(2010D,         kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(2010E,         kTypeString,  kValidatorNonEmpty),
    PRODUCT_ATTR_UNNAMED(2010F,         kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(20110,         kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(20111,         kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(20112,         kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(20113,         kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(20114,         kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(20115,         kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(20116,         kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(20117,         kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(20118,         kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(20119,         kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(2011A,         kTypeInteger, kValidatorNone),
    PRODUCT_ATTR_UNNAMED(2011B,         kTypeString,  kValidatorNonEmpty),
    PRODUCT_ATTR_UNNAMED(2011C,         kTypeInteger, kValidatorZeroToOne),
    PRODUCT_ATTR_UNNAMED(2011D,         kTypeString,  kValidatorNone),
    kAttributeTableEnd,
};

// Rows stand in ascending order of index, and a new row goes where its index belongs. Take Reboot:
// an integer kept in kIniSilentSetup; when no entry is stored, or the stored one fails
// kValidatorOneToThree, the setting becomes 2. A default is applied without being validated, so ""
// may stand whatever the validator says of an empty text. RebootNeeded and REBOOT_NEEDED are
// separate settings with their own storages. UninstallPassword is read initially and so traced;
// IsSecretSetting is what gets its value masked, and a further secret row has to be named there
// too.
constexpr SettingDefinition kGeneralSettingTable[] = {
    //      setting                                   validator             default         storage                 initial read
    String (GENERAL(SuiteName),                       kValidatorNonEmpty,   "",             kIniGeneral,            kReadInitially),
    String (GENERAL(CustomCompanyName),               kValidatorNonEmpty,   "",             kIniGeneral,            kReadInitially),
    String (GENERAL(CustomProductName),               kValidatorNonEmpty,   "",             kIniGeneral,            kReadInitially),
    String (GENERAL(CustomTradeMark),                 kValidatorNonEmpty,   "",             kIniGeneral,            kReadInitially),
    String (GENERAL(SupportedOS),                     kValidatorNonEmpty,   "",             kIniGeneral,            kReadInitially),
    String (GENERAL(SetupLanguage),                   kValidatorNonEmpty,   "",             kIniCommon,             kReadInitially),
    String (GENERAL(SetupBuild),                      kValidatorNonEmpty,   "",             kIniVersionInformation, kReadInitially),
    String (GENERAL(DefaultSuiteDir),                 kValidatorNonEmpty,   "Harbell",      kIniGeneral,            kReadInitially),
    String (GENERAL(ReadMeFileName),                  kValidatorNonEmpty,   "readme",       kIniGeneral,            kReadInitially),
    String (GENERAL(ProductInformationIni),           kValidatorNonEmpty,   kNoDefault,     kIniCommon,             kReadOnRequest),
    String (GENERAL(SourceMediaPath),                 kValidatorNonEmpty,   kNoDefault,     kIniCommon,             kReadOnRequest),
    String (GENERAL(DestinationPath),                 kValidatorNonEmpty,   kNoDefault,     kIniCommon,             kReadOnRequest),
    Integer(GENERAL(RebootNeeded),                    kValidatorZeroToOne,  kNoDefault,     kIniCommon,             kReadOnRequest),
    Integer(GENERAL(REBOOT_NEEDED),                   kValidatorZeroToOne,  kNoDefault,     kRegHBSetup,            kReadOnRequest),
    Integer(GENERAL(UpdatePending),                   kValidatorZeroToOne,  kNoDefault,     kIniCommon,             kReadOnRequest),
    Integer(GENERAL(UPDATE_PENDING),                  kValidatorZeroToOne,  kNoDefault,     kRegHBSetup,            kReadOnRequest),
    Integer(GENERAL(UserMode),                        kValidatorZeroToOne,  0,              kIniCommon,             kReadInitially),
    Integer(GENERAL(CheckPendingOperations),          kValidatorZeroToOne,  1,              kIniCommon,             kReadInitially),
    Integer(GENERAL(Reboot),                          kValidatorOneToThree, 2,              kIniSilentSetup,        kReadInitially),
    Integer(GENERAL(SetupMode),                       kValidatorZeroToTwo,  1,              kIniGeneral,            kReadInitially),
    Integer(GENERAL(OkToUpgrade),                     kValidatorZeroToOne,  1,              kIniSilentSetup,        kReadInitially),
    Integer(GENERAL(CancelIfOnePlugInFails),          kValidatorZeroToOne,  0,              kIniSilentSetup,        kReadInitially),
    String (GENERAL(InstallationRootDirectory),       kValidatorNonEmpty,   "",             kRegSuite,              kReadOnRequest),
    Integer(GENERAL(RESULT_CODE),                     kValidatorNone,       kNoDefault,     kRegHBSetup,            kReadOnRequest),
    String (GENERAL(DESCRIPTION_RESULT_SETUP),        kValidatorNone,       kNoDefault,     kRegHBSetup,            kReadOnRequest),
    String (GENERAL(DestinationDir),                  kValidatorNonEmpty,   "",             kIniSilentSetup,        kReadInitially),
    String (GENERAL(DestinationDirUnderProgramFiles), kValidatorNonEmpty,   "",             kIniSilentSetup,        kReadInitially),
    Integer(GENERAL(LauncherWaitTimeout),             kValidatorNone,       0,              kIniSilentSetup,        kReadInitially),
    Integer(GENERAL(ILAUNCHER_REQUEST_REBOOT),        kValidatorNone,       kNoDefault,     kRegHBSetup,            kReadOnRequest),
    Integer(GENERAL(RESULT_SETUP),                    kValidatorNone,       kNoDefault,     kRegSetup,              kReadOnRequest),
    Integer(GENERAL(RESULT_ILAUNCHER),                kValidatorNone,       kNoDefault,     kRegSetup,              kReadOnRequest),
    Integer(GENERAL(FirmwareInstallation),            kValidatorZeroToOne,  1,              kIniGeneral,            kReadInitially),
    String (GENERAL(UninstallPassword),               kValidatorNonEmpty,   "",             kIniSilentSetup,        kReadInitially),
    Integer(GENERAL(UseISUninstaller),                kValidatorZeroToOne,  0,              kIniGeneral,            kReadInitially),
    String (GENERAL(SilentModePluginsLang),           kValidatorNone,       kNoDefault,     kIniSilentSetup,        kReadOnRequest),
    String (GENERAL(HbUninstFileName),                kValidatorNonEmpty,   "hbuninst.exe", kIniGeneral,            kReadInitially),
    kSettingTableEnd,
};

// ProductName has no storage and starts a chain of defaults: DisplayName and UnInstRegKey default
// to it, and UnInstDisplayName to DisplayName. With the product name "Alpha" and none of the three
// stored, all become "Alpha" when the rows are worked in order; with DisplayName stored as "Beta",
// UnInstDisplayName becomes "Beta" and UnInstRegKey stays "Alpha". Moving a source below a row
// that uses it breaks the build. InitialSelected follows InstallMode in the same way.
constexpr SettingDefinition kProductSettingTable[] = {
    //      setting                               validator            default                                  storage             initial read
    String (PRODUCT(ProductName),                 kValidatorNonEmpty,  kNoDefault,                              kNoProductStorage,  kReadOnRequest),
    String (PRODUCT(ShortName),                   kValidatorNonEmpty,  kNoDefault,                              kIniProductSection, kReadInitially),
    Integer(PRODUCT(ProductID),                   kValidatorNone,      0,                                       kIniProductSection, kReadInitially),
    String (PRODUCT(DisplayName),                 kValidatorNonEmpty,  DefaultFrom(KAVORI_PRODUCT_ProductName), kIniProductSection, kReadInitially),
    String (PRODUCT(TargetDirectory),             kValidatorNonEmpty,  kNoDefault,                              kIniProductSection, kReadInitially),
    String (PRODUCT(ProductRegKey),               kValidatorNonEmpty,  "",                                      kIniProductSection, kReadInitially),
    String (PRODUCT(ProductVersion),              kValidatorNonEmpty,  "",                                      kIniProductSection, kReadInitially),
    String (PRODUCT(SupportedOS),                 kValidatorNonEmpty,  "",                                      kIniProductSection, kReadInitially),
    String (PRODUCT(CabinetFileNameForNT),        kValidatorNonEmpty,  "",                                      kIniProductSection, kReadInitially),
    String (PRODUCT(CabinetFileNameFor95),        kValidatorNonEmpty,  "",                                      kIniProductSection, kReadInitially),
    String (PRODUCT(CabinetFileNameFor98),        kValidatorNonEmpty,  "",                                      kIniProductSection, kReadInitially),
    String (PRODUCT(CabinetFileNameFor2K),        kValidatorNonEmpty,  "",                                      kIniProductSection, kReadInitially),
    String (PRODUCT(PlugInDLL),                   kValidatorNonEmpty,  kNoDefault,                              kIniProductSection, kReadInitially),
    String (PRODUCT(UnInstDLL),                   kValidatorNonEmpty,  "",                                      kIniProductSection, kReadInitially),
    String (PRODUCT(UnInstRegKey),                kValidatorNonEmpty,  DefaultFrom(KAVORI_PRODUCT_ProductName), kIniProductSection, kReadInitially),
    String (PRODUCT(UnInstDisplayName),           kValidatorNonEmpty,  DefaultFrom(KAVORI_PRODUCT_DisplayName), kIniProductSection, kReadInitially),
    String (PRODUCT(RollbackFileName),            kValidatorNonEmpty,  "tvuninst.log",                          kIniProductSection, kReadInitially),
    Integer(PRODUCT(AlwaysCallPlugInDLL),         kValidatorZeroToOne, 0,                                       kIniProductSection, kReadInitially),
    Integer(PRODUCT(MayBeDeselected),             kValidatorZeroToOne, 1,                                       kIniProductSection, kReadInitially),
    Integer(PRODUCT(NotInstall),                  kValidatorZeroToOne, 0,                                       kIniProductSection, kReadInitially),
    Integer(PRODUCT(UncheckedByDefault),          kValidatorZeroToOne, 0,                                       kIniProductSection, kReadInitially),
    String (PRODUCT(InstDependencies),            kValidatorNonEmpty,  "",                                      kIniProductSection, kReadInitially),
    String (PRODUCT(UnInstDependencies),          kValidatorNonEmpty,  "",                                      kIniProductSection, kReadInitially),
    Integer(PRODUCT(Visible),                     kValidatorZeroToOne, 1,                                       kIniProductSection, kReadInitially),
    Integer(PRODUCT(Uninstallable),               kValidatorZeroToOne, 1,                                       kIniProductSection, kReadInitially),
    String (PRODUCT(NonPackedDirectory),          kValidatorNonEmpty,  "",                                      kIniProductSection, kReadInitially),
    Integer(PRODUCT(InstallMode),                 kValidatorZeroToOne, 0,                                       kIniPlugInSection,  kReadInitially),
    Integer(PRODUCT(RequestInstallMode),          kValidatorZeroToTwo, 0,                                       kIniPlugInSection,  kReadInitially),
    Integer(PRODUCT(InstallFailed),               kValidatorNone,      kNoDefault,                              kIniPlugInSection,  kReadOnRequest),
    String (PRODUCT(CriticalFiles),               kValidatorNonEmpty,  "",                                      kIniProductSection, kReadInitially),
    Integer(PRODUCT(RequiresQV),                  kValidatorZeroToOne, 1,                                       kIniProductSection, kReadInitially),
    Integer(PRODUCT(SupportsRollback),            kValidatorZeroToOne, 0,                                       kIniProductSection, kReadInitially),
    Integer(PRODUCT(ProtectionLevel),             kValidatorNone,      1,                                       kIniProductSection, kReadInitially),
    String (PRODUCT(ProductSectionName),          kValidatorNone,      kNoDefault,                              kIniPlugInSection,  kReadOnRequest),
    String (PRODUCT(CabinetFileNameForME),        kValidatorNonEmpty,  "",                                      kIniProductSection, kReadInitially),
    String (PRODUCT(PreviousVersionRegistryKey),  kValidatorNonEmpty,  "",                                      kIniProductSection, kReadInitially),
    String (PRODUCT(FinishDialogActionName),      kValidatorNonEmpty,  "",                                      kIniPlugInSection,  kReadOnRequest),
    String (PRODUCT(FinishDialogActionCommand),   kValidatorNonEmpty,  "",                                      kIniPlugInSection,  kReadOnRequest),
    String (PRODUCT(FinishDialogActionFunction),  kValidatorNonEmpty,  "",                                      kIniPlugInSection,  kReadOnRequest),
    Integer(PRODUCT(FinishDialogActionSelected),  kValidatorZeroToOne, 0,                                       kIniPlugInSection,  kReadOnRequest),
    Integer(PRODUCT(Cabless),                     kValidatorZeroToOne, 0,                                       kIniProductSection, kReadInitially),
    String (PRODUCT(PreviousVersionUninstallKey), kValidatorNonEmpty,  "",                                      kIniProductSection, kReadInitially),
    String (PRODUCT(InstallationDirectory),       kValidatorNonEmpty,  kNoDefault,                              kIniPlugInSection,  kReadOnRequest),
    Integer(PRODUCT(Hidden),                      kValidatorZeroToOne, 0,                                       kIniProductSection, kReadInitially),
    Integer(PRODUCT(SystemChanged),               kValidatorZeroToOne, 1,                                       kIniPlugInSection,  kReadOnRequest),
    Integer(PRODUCT(InitialSelected),             kValidatorZeroToOne, DefaultFrom(KAVORI_PRODUCT_InstallMode), kIniPlugInSection,  kReadInitially),
    kSettingTableEnd,
};

// clang-format on

namespace {

// The rules of every table, held when the library is built: a row that breaks
// one fails to compile.

constexpr bool SameText(const char* pchA, const char* pchB) {
    // Written out because strcmp cannot be counted on in a constant expression. The loop ends at
    // the first difference or at the end of pchA, and the last comparison decides: "Reboot" and
    // "RebootNeeded" end at a zero against 'N', which gives false. It cannot pass the end of pchB,
    // whose zero differs from any character still left in pchA.
    while (*pchA != '\0' && *pchA == *pchB) {
        ++pchA;
        ++pchB;
    }
    return *pchA == *pchB;
}

// Identifiers of the table's group and of the kinds its rows may have, with
// indexes that have a place, ascending and unique; known types and validators;
// and a terminator whose other fields are all zero.
template <typename Row>
constexpr bool IdentifiersAreSound(const Row* pTable, DWORD dwGroup, bool bAttributes) {
    const Row* pRow = pTable;
    for (; pRow->dwId != kTableEnd; ++pRow) {
        DWORD dwKind = SettingKind(pRow->dwId);
        bool bKindFits =
            bAttributes ? dwKind == kKindAttribute : dwKind == kKindIniSetting || dwKind == kKindRegistrySetting;
        DWORD dwIndex = SettingIndex(pRow->dwId);
        // The test for the first row comes first, so that pRow[-1] is not read there. Strictly
        // greater rules out duplicates as well: indexes 3, 5, 9 pass and 3, 5, 5 do not. Only the
        // index is compared, so an INI and a registry setting cannot share one.
        bool bAscending = pRow == pTable || dwIndex > SettingIndex(pRow[-1].dwId);
        // dwGroup carries the group in its upper bits while SettingGroup answers it shifted down,
        // hence the shift, which binds tighter than the comparison. kValidatorNonEmpty serves as
        // the highest known validator: a kind added with a greater number is refused until this
        // bound moves.
        if (SettingGroup(pRow->dwId) != dwGroup >> 16 || !bKindFits || dwIndex >= kMaxTableEntries || !bAscending ||
            (pRow->nType != kTypeInteger && pRow->nType != kTypeString) || pRow->dwValidatorKind > kValidatorNonEmpty) {
            return false;
        }
    }
    // Only fields that both row types share are asked here; columns that only a setting's
    // terminator has are asked at the end of SettingsAreSound.
    return pRow->nType == 0 && pRow->dwValidatorKind == kValidatorNone;
}

// Names given and unique; a storage of the owner's that fits the kind (INI
// settings in an INI section or nowhere, registry settings under a key); a
// default source that is an earlier row of the same type; and only the
// default columns the row's kind of default uses.
constexpr bool SettingsAreSound(const SettingDefinition* pTable, DWORD dwStorageCount, DWORD dwFirstRegistryStorage) {
    const SettingDefinition* pRow = pTable;
    for (; pRow->dwId != kTableEnd; ++pRow) {
        // The name is checked first because SameText reads through it. kNoProductStorage counts as
        // a storage index like the others: ProductName's row uses it and passes, so it lies below
        // kProductStorageCount.
        if (pRow->pchName == nullptr || pRow->dwStorageIndex >= dwStorageCount) {
            return false;
        }
        // Comparing each row with those before it covers every pair once. Names must be unique in
        // the whole table, not just within one storage. The cost grows with the square of the row
        // count, but only the compiler pays it.
        for (const SettingDefinition* pEarlier = pTable; pEarlier != pRow; ++pEarlier) {
            if (SameText(pEarlier->pchName, pRow->pchName)) {
                return false;
            }
        }
        bool bRegistry = SettingKind(pRow->dwId) == kKindRegistrySetting;
        // One border divides the storages: an INI setting needs an index below it, a registry
        // setting one from it upwards. For the product table the border equals the storage count,
        // so an INI setting always passes here and a registry setting always fails, its index
        // being below the count already.
        if (bRegistry ? pRow->dwStorageIndex < dwFirstRegistryStorage
                      : pRow->dwStorageIndex >= dwFirstRegistryStorage) {
            return false;
        }
        bool bSourced = pRow->dwDefaultSource != kNoDefaultSource;
        if (bSourced) {
            const SettingDefinition* pSource = FindTableRow(pTable, pRow->dwDefaultSource);
            // Taking earlier rows only keeps a setting from being its own source and makes circles
            // impossible, so each chain ends, as that of UnInstDisplayName does at ProductName.
            // The types must agree because the default is a clone of the source's value and comes
            // with its type.
            if (!pRow->bHasDefault || pSource == nullptr || pSource >= pRow || pSource->nType != pRow->nType) {
                return false;
            }
        }
        bool bFixed = pRow->bHasDefault && !bSourced;
        // The deleted String overload catches only a literal nullptr; this also catches a null
        // pointer of type const char*. The empty text passes, being a real pointer.
        if (bFixed && pRow->nType == kTypeString && pRow->pchStringDefault == nullptr) {
            return false;
        }
        // This and the next check keep unused columns empty, so that no row states a default which
        // nothing would apply. An Integer row may have no text, and a sourced row neither text nor
        // number.
        if ((!bFixed || pRow->nType == kTypeInteger) && pRow->pchStringDefault != nullptr) {
            return false;
        }
        if ((!bFixed || pRow->nType == kTypeString) && pRow->nIntegerDefault != 0) {
            return false;
        }
    }
    // pRow stands on the terminator now. Its storage index of 0 is a mere zero field and not a
    // choice of storage, so code that walks a table has to test dwId before it uses the other
    // columns.
    return pRow->pchName == nullptr && pRow->dwDefaultSource == 0 && pRow->dwStorageIndex == 0 && !pRow->bInitialRead;
}

// The last argument tells which kinds a table may hold: true for attributes, false for settings.
// The message names the table, not the row at fault. A new table is checked only once it has its
// own line here.
static_assert(IdentifiersAreSound(kGeneralAttributeTable, kGroupGeneral, true), "general attribute identifiers");
static_assert(IdentifiersAreSound(kProductAttributeTable, kGroupProduct, true), "product attribute identifiers");
static_assert(IdentifiersAreSound(kGeneralSettingTable, kGroupGeneral, false), "general setting identifiers");
static_assert(IdentifiersAreSound(kProductSettingTable, kGroupProduct, false), "product setting identifiers");
// kRegHBSetup is passed as the border, so it must stay the first registry storage in
// GeneralStorage; one placed before it would count as an INI storage.
static_assert(SettingsAreSound(kGeneralSettingTable, kGeneralStorageCount, kRegHBSetup), "general setting rows");
// Product settings have no registry storage: none of them may be a registry setting.
static_assert(SettingsAreSound(kProductSettingTable, kProductStorageCount, kProductStorageCount),
              "product setting rows");

}  // namespace

#undef GENERAL
#undef PRODUCT
#undef GENERAL_ATTR
#undef PRODUCT_ATTR
#undef PRODUCT_ATTR_UNNAMED
