/*
 * Turns a storage index into its file or registry root and its section or key, by looking up one
 * constant table whose row number is the index.
 */
#include "settings/general_storages.h"

#include <array>

namespace {

// In the order of GeneralStorage.
constexpr std::array<GeneralStoragePlace, kGeneralStorageCount> kPlaces = {{
    {GeneralPlace::kNone, nullptr},
    {GeneralPlace::kFirstIniFile, "General"},
    {GeneralPlace::kSecondIniFile, "Harbell common"},
    {GeneralPlace::kFirstIniFile, "Version information"},
    {GeneralPlace::kSecondIniFile, "Silent Setup"},
    {GeneralPlace::kRegistry, "SOFTWARE\\Tessivar\\Harbell\\HBSetup"},
    {GeneralPlace::kRegistry, "SOFTWARE\\Tessivar\\Harbell"},
    {GeneralPlace::kRegistry, "SOFTWARE\\Tessivar\\Harbell\\Setup"},
}};

}  // namespace

GeneralStoragePlace GetGeneralStoragePlace(DWORD dwStorage) {
    // DWORD is unsigned, so a negative index wraps to a large one and is caught here too.
    if (dwStorage >= kPlaces.size()) {
        return {GeneralPlace::kNone, nullptr};
    }
    return kPlaces[dwStorage];
}
