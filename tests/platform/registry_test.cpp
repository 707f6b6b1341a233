// The registry calls. The Windows build runs the same cases against the
// system's registry, under a key of its own below HKEY_CURRENT_USER; the host
// build runs them against the file store in a temporary folder.
#include "platform/platform.h"
#include "registry_key.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The default rights for Create, so that only the tests about rights need to name any.
const REGSAM kAllAccess = KEY_ALL_ACCESS;

// The bytes of a literal, zeros included, without the one the compiler adds.
template <size_t N>
std::string Bytes(const char (&achLiteral)[N]) {
    // The length comes from the array and not from a search for a zero, so Bytes("a\0bc\0\0")
    // keeps all six bytes.
    return std::string(achLiteral, N - 1);
}

// Each test runs on a fixture object of its own and so below a key path of its own. On the host,
// testKey also keeps the environment variable set that sends the registry calls to its temporary
// store, so it has to live as long as the test makes calls.
class RegistryTest : public ::testing::Test {
protected:
    // Only the path is taken here. A test that needs the key itself to exist calls Create("")
    // first.
    void SetUp() override { strBase = testKey.Path(); }

    // Creates (or opens) a key below the test's own key.
    UniqueRegKey Create(const std::string& strSub, REGSAM samDesired = kAllAccess, DWORD* pdwDisposition = nullptr) {
        HKEY hKey = nullptr;
        DWORD dwDisposition = 0;
        // An empty name means the test's own key, without a backslash at the end of the path.
        std::string strPath = strSub.empty() ? strBase : strBase + "\\" + strSub;
        LONG nResult = RegCreateKeyExA(TestRegistryKey::Root(), strPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                       samDesired, nullptr, &hKey, &dwDisposition);
        // A failure is recorded but does not end the test, because a function that returns a value
        // cannot use ASSERT. A test that cannot go on without the key asserts on the result
        // itself.
        EXPECT_EQ(nResult, ERROR_SUCCESS) << strPath;
        // The call is given a local variable in any case, so callers may leave the pointer out.
        if (pdwDisposition != nullptr) {
            *pdwDisposition = dwDisposition;
        }
        return UniqueRegKey(hKey);
    }

    LONG Open(const std::string& strSub, REGSAM samDesired, UniqueRegKey& key) {
        // The handle starts as a value that is not null, so the check below proves that a failed
        // open cleared it and did not merely leave it alone.
        HKEY hKey = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x1234));
        std::string strPath = strSub.empty() ? strBase : strBase + "\\" + strSub;
        LONG nResult = RegOpenKeyExA(TestRegistryKey::Root(), strPath.c_str(), 0, samDesired, &hKey);
        // Ownership is taken only on success; otherwise the made-up start value could end up being
        // closed as if it were a handle. Whatever the wrapper held before is given up either way.
        key.reset(nResult == ERROR_SUCCESS ? hKey : nullptr);
        if (nResult != ERROR_SUCCESS) {
            EXPECT_EQ(hKey, nullptr) << "a failed open leaves no handle";
        }
        return nResult;
    }

    // The size is that of the string, so a closing zero is stored only when the caller put it in
    // the data.
    static LONG SetBytes(HKEY hKey, const char* pchName, DWORD dwType, const std::string& strData) {
        return RegSetValueExA(hKey, pchName, 0, dwType, reinterpret_cast<const BYTE*>(strData.data()),
                              static_cast<DWORD>(strData.size()));
    }

    // The value's type and bytes, read the two-step way callers do.
    static LONG QueryBytes(HKEY hKey, const char* pchName, DWORD* pdwType, std::string* pstrData) {
        DWORD cbData = 0;
        DWORD dwType = REG_NONE;
        // Without a buffer the call only reports the size. If it fails, the caller's type and data
        // are left as they were.
        LONG nResult = RegQueryValueExA(hKey, pchName, nullptr, &dwType, nullptr, &cbData);
        if (nResult != ERROR_SUCCESS) {
            return nResult;
        }
        // One byte more than needed keeps the buffer from being empty. An empty vector may hand
        // out a null pointer, and the second call would then be another size query.
        std::vector<BYTE> aData(cbData + 1);
        // The call is told the true size and not that of the larger buffer, so an exact fit has to
        // be enough.
        DWORD cbRead = cbData;
        nResult = RegQueryValueExA(hKey, pchName, nullptr, pdwType, aData.data(), &cbRead);
        EXPECT_EQ(cbRead, cbData);
        pstrData->assign(reinterpret_cast<const char*>(aData.data()), cbRead);
        return nResult;
    }

    TestRegistryKey testKey;
    std::string strBase;
};

// The name serves both as the value's name in the registry and as the label in a failure message.
struct TypeCase {
    const char* pchName;
    DWORD dwType;
    std::string strData;
};

// All values are written before the first is read, so each must survive the writes that follow it.
// Reading goes through a second handle with KEY_READ alone.
TEST_F(RegistryTest, ValuesKeepTypeAndBytes) {
    // The type is not checked against the data: a REG_DWORD of three bytes stays three bytes long,
    // text without a zero gains none in its reported size, and REG_NONE may carry bytes.
    const std::vector<TypeCase> cases = {
        {"text", REG_SZ, Bytes("text\0")},
        {"escapes", REG_SZ, Bytes("with \\ and \" and ; = [x] @\0")},
        {"two lines", REG_SZ, Bytes("two\r\nlines\0")},
        {"no zero", REG_SZ, "abc"},
        {"empty with zero", REG_SZ, Bytes("\0")},
        {"empty without zero", REG_SZ, ""},
        {"expandable", REG_EXPAND_SZ, Bytes("%TEMP%\\x\0")},
        {"multi", REG_MULTI_SZ, Bytes("a\0bc\0\0")},
        {"binary", REG_BINARY, Bytes("\x00\x01\xff\x80")},
        {"empty binary", REG_BINARY, ""},
        {"dword", REG_DWORD, Bytes("\x07\x00\x00\x00")},
        {"all ones", REG_DWORD, Bytes("\xff\xff\xff\xff")},
        {"short dword", REG_DWORD, Bytes("\x01\x02\x03")},
        {"none", REG_NONE, "xy"},
        {"quad", 11, Bytes("\x01\x00\x00\x00\x00\x00\x00\x80")},
    };
    UniqueRegKey key = Create("Types");
    ASSERT_TRUE(key);
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.pchName);
        // The byte after the data is no zero, so no caller's text runs on into it.
        std::string strSource = c.strData + "X";
        // The size leaves out the added X. For "no zero" the source is "abcX" with a size of 3,
        // and a call that looked for the end of the text itself would store too much.
        EXPECT_EQ(RegSetValueExA(key.get(), c.pchName, 0, c.dwType, reinterpret_cast<const BYTE*>(strSource.data()),
                                 static_cast<DWORD>(c.strData.size())),
                  ERROR_SUCCESS);
    }
    UniqueRegKey reader;
    ASSERT_EQ(Open("Types", KEY_READ, reader), ERROR_SUCCESS);
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.pchName);
        DWORD dwType = REG_NONE;
        std::string strData;
        EXPECT_EQ(QueryBytes(reader.get(), c.pchName, &dwType, &strData), ERROR_SUCCESS);
        EXPECT_EQ(dwType, c.dwType);
        EXPECT_EQ(strData, c.strData);
    }
}

TEST_F(RegistryTest, QueryReportsSizeAndRefusesSmallBuffers) {
    UniqueRegKey key = Create("");
    ASSERT_EQ(SetBytes(key.get(), "Name", REG_SZ, Bytes("hello\0")), ERROR_SUCCESS);
    DWORD dwType = REG_NONE;
    DWORD cbData = 0;
    // With a size pointer but no buffer the call succeeds and reports 6, five letters and the
    // zero.
    EXPECT_EQ(RegQueryValueExA(key.get(), "Name", nullptr, &dwType, nullptr, &cbData), ERROR_SUCCESS);
    EXPECT_EQ(dwType, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(cbData, 6u);
    // With every output left out, the call still tells whether the value exists.
    EXPECT_EQ(RegQueryValueExA(key.get(), "Name", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);

    BYTE abSmall[3] = {'Q', 'Q', 'Q'};
    cbData = sizeof(abSmall);
    // Three bytes are too few for six. The size needed comes back in cbData and the buffer keeps
    // its Q's, so a caller can allocate and ask again without having seen half a value.
    EXPECT_EQ(RegQueryValueExA(key.get(), "Name", nullptr, &dwType, abSmall, &cbData), ERROR_MORE_DATA);
    EXPECT_EQ(cbData, 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(abSmall), 3), "QQQ");

    BYTE abExact[6];
    cbData = sizeof(abExact);
    EXPECT_EQ(RegQueryValueExA(key.get(), "Name", nullptr, &dwType, abExact, &cbData), ERROR_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(abExact), 6), Bytes("hello\0"));

    DWORD dwReserved = 0;
    // The reserved argument has to be null, even when it points to a zero.
    EXPECT_EQ(RegQueryValueExA(key.get(), "Name", &dwReserved, &dwType, nullptr, &cbData), ERROR_INVALID_PARAMETER);
    // A buffer without a size is refused, since the call could not know how much it may write.
    EXPECT_EQ(RegQueryValueExA(key.get(), "Name", nullptr, &dwType, abExact, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExA(key.get(), "Missing", nullptr, &dwType, nullptr, &cbData), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, TextStoredWithoutZeroGetsOneWhenThereIsRoom) {
    UniqueRegKey key = Create("");
    // The literal goes on after the three bytes that are counted, so the X must not reach the
    // store.
    ASSERT_EQ(RegSetValueExA(key.get(), "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcX"), 3), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key.get(), "Bin", 0, REG_BINARY, reinterpret_cast<const BYTE*>("abcX"), 3), ERROR_SUCCESS);
    BYTE abBuffer[8];
    std::memset(abBuffer, 'Q', sizeof(abBuffer));
    DWORD cbData = sizeof(abBuffer);
    EXPECT_EQ(RegQueryValueExA(key.get(), "Text", nullptr, nullptr, abBuffer, &cbData), ERROR_SUCCESS);
    EXPECT_EQ(cbData, 3u);
    // The reported size stays 3 although a zero was put behind the text. The fifth byte is still
    // Q, so exactly one byte was added.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(abBuffer), 5), Bytes("abc\0Q"));
    // Filled again, because the first query wrote into the buffer and its zero could hide what the
    // second one does.
    std::memset(abBuffer, 'Q', sizeof(abBuffer));
    cbData = sizeof(abBuffer);
    EXPECT_EQ(RegQueryValueExA(key.get(), "Bin", nullptr, nullptr, abBuffer, &cbData), ERROR_SUCCESS);
    // Binary data gets no such zero: the byte after it is untouched.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(abBuffer), 4), "abcQ");
}

// The library's own pattern: write through a created key with KEY_WRITE,
// read through an opened one with KEY_READ.
TEST_F(RegistryTest, IntegerAndTextRoundTripAsTheLibraryUsesThem) {
    UniqueRegKey writer = Create("Harbell\\Setup", KEY_WRITE);
    ASSERT_TRUE(writer);
    // All bits are set, so a value cut short or changed on the way through the store would show.
    DWORD dwValue = 0xFFFFFFFFu;
    EXPECT_EQ(RegSetValueExA(writer.get(), "InstallMode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue),
                             sizeof(dwValue)),
              ERROR_SUCCESS);
    const char* pchText = "C:\\Program Files\\Tessivar";
    // The size includes the closing zero, which the call does not add by itself.
    EXPECT_EQ(RegSetValueExA(writer.get(), "InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(pchText),
                             static_cast<DWORD>(std::strlen(pchText) + 1)),
              ERROR_SUCCESS);
    // An empty text is one byte long, its zero, and must not be confused with a value of no bytes.
    EXPECT_EQ(RegSetValueExA(writer.get(), "Empty", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1), ERROR_SUCCESS);
    // Closed before the reading starts, so the values have to come from the store and not from
    // anything tied to this handle.
    writer.reset();

    UniqueRegKey reader;
    ASSERT_EQ(Open("Harbell\\Setup", KEY_READ, reader), ERROR_SUCCESS);
    DWORD dwType = REG_NONE;
    DWORD dwRead = 0;
    DWORD cbData = sizeof(dwRead);
    // The lower-case name must find "InstallMode", and the four bytes go straight into an integer.
    EXPECT_EQ(
        RegQueryValueExA(reader.get(), "installmode", nullptr, &dwType, reinterpret_cast<BYTE*>(&dwRead), &cbData),
        ERROR_SUCCESS);
    EXPECT_EQ(dwType, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(dwRead, 0xFFFFFFFFu);
    std::string strData;
    EXPECT_EQ(QueryBytes(reader.get(), "InstallDir", &dwType, &strData), ERROR_SUCCESS);
    EXPECT_EQ(strData, std::string(pchText) + '\0');
    EXPECT_EQ(QueryBytes(reader.get(), "Empty", &dwType, &strData), ERROR_SUCCESS);
    EXPECT_EQ(strData, Bytes("\0"));
    // A text does not fit the four bytes of an integer read.
    cbData = sizeof(dwRead);
    // The text takes 26 bytes with its zero and the buffer has four, so the caller gets an error
    // and not a piece of a path taken for a number.
    EXPECT_EQ(RegQueryValueExA(reader.get(), "InstallDir", nullptr, &dwType, reinterpret_cast<BYTE*>(&dwRead), &cbData),
              ERROR_MORE_DATA);
}

// Two handles reach one key through different spellings. The second write has to replace the first
// value and not add another beside it, and the first handle must see the result.
TEST_F(RegistryTest, NamesIgnoreCase) {
    UniqueRegKey key = Create("MixedCase\\Sub");
    DWORD dwOne = 1;
    DWORD dwTwo = 2;
    ASSERT_EQ(RegSetValueExA(key.get(), "Name", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwOne), 4), ERROR_SUCCESS);
    UniqueRegKey other;
    ASSERT_EQ(Open("mixedcase\\SUB", kAllAccess, other), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(other.get(), "NAME", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwTwo), 4),
              ERROR_SUCCESS);
    DWORD dwType = REG_NONE;
    std::string strData;
    EXPECT_EQ(QueryBytes(key.get(), "name", &dwType, &strData), ERROR_SUCCESS);
    EXPECT_EQ(strData, Bytes("\x02\x00\x00\x00"));
    EXPECT_EQ(RegDeleteValueA(key.get(), "nAmE"), ERROR_SUCCESS);
    EXPECT_EQ(QueryBytes(key.get(), "Name", &dwType, &strData), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, KeyPathsAndCreation) {
    DWORD dwDisposition = 0;
    // The path is A, two backslashes, B and one more backslash, and it names the same key as A\B.
    // The disposition says that the last key is new.
    UniqueRegKey created = Create("A\\\\B\\", kAllAccess, &dwDisposition);
    EXPECT_EQ(dwDisposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    // The returned handle is closed at once, but the key remains. Other case in the path must not
    // make a second key.
    Create("a\\b", kAllAccess, &dwDisposition);
    EXPECT_EQ(dwDisposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    UniqueRegKey key;
    // Creating A\B also made A, the key on the way to it.
    EXPECT_EQ(Open("A", KEY_READ, key), ERROR_SUCCESS);
    EXPECT_EQ(Open("A\\B", KEY_READ, key), ERROR_SUCCESS);
    EXPECT_EQ(Open("A\\C", KEY_READ, key), ERROR_FILE_NOT_FOUND);
    // A missing parent gives the same error as a missing last part.
    EXPECT_EQ(Open("Missing\\Deeper", KEY_READ, key), ERROR_FILE_NOT_FOUND);

    // Relative to an open key.
    UniqueRegKey parent;
    ASSERT_EQ(Open("A", KEY_READ, parent), ERROR_SUCCESS);
    HKEY hChild = nullptr;
    // The path is taken from the open key A and not from a root, again without regard to case.
    EXPECT_EQ(RegOpenKeyExA(parent.get(), "b", 0, KEY_READ, &hChild), ERROR_SUCCESS);
    UniqueRegKey child(hChild);

    HKEY hKey = nullptr;
    std::string strLeading = "\\" + strBase;
    // The same path without the leading backslash would be well formed. Opening and creating must
    // both refuse it with the same error, so no key with an empty name can come about.
    EXPECT_EQ(RegOpenKeyExA(TestRegistryKey::Root(), strLeading.c_str(), 0, KEY_READ, &hKey), ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegCreateKeyExA(TestRegistryKey::Root(), strLeading.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &hKey,
                              &dwDisposition),
              ERROR_BAD_PATHNAME);
}

// Deleting a value twice reports it missing the second time, as with one that was not there at
// all. The neighbour in the same key must stay.
TEST_F(RegistryTest, DeleteRemovesOnlyExistingValues) {
    UniqueRegKey key = Create("");
    ASSERT_EQ(SetBytes(key.get(), "Gone", REG_SZ, Bytes("x\0")), ERROR_SUCCESS);
    ASSERT_EQ(SetBytes(key.get(), "Kept", REG_SZ, Bytes("y\0")), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key.get(), "Gone"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key.get(), "Gone"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueA(key.get(), "Never"), ERROR_FILE_NOT_FOUND);
    DWORD dwType = REG_NONE;
    std::string strData;
    EXPECT_EQ(QueryBytes(key.get(), "Gone", &dwType, &strData), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(QueryBytes(key.get(), "Kept", &dwType, &strData), ERROR_SUCCESS);
}

// Null and the empty string name the same value. The test sets it through null, reads and deletes
// it through the empty string, and then looks for it through null again, so each spelling sees the
// other's work.
TEST_F(RegistryTest, UnnamedValueIsTheEmptyName) {
    UniqueRegKey key = Create("");
    ASSERT_EQ(SetBytes(key.get(), nullptr, REG_SZ, Bytes("default\0")), ERROR_SUCCESS);
    DWORD dwType = REG_NONE;
    std::string strData;
    EXPECT_EQ(QueryBytes(key.get(), "", &dwType, &strData), ERROR_SUCCESS);
    EXPECT_EQ(strData, Bytes("default\0"));
    EXPECT_EQ(RegDeleteValueA(key.get(), ""), ERROR_SUCCESS);
    EXPECT_EQ(QueryBytes(key.get(), nullptr, &dwType, &strData), ERROR_FILE_NOT_FOUND);
}

// What counts is the rights asked for when the handle was opened, although all the handles here
// belong to one key that the test may change.
TEST_F(RegistryTest, AccessRightsOfTheHandleApply) {
    UniqueRegKey key = Create("");
    ASSERT_EQ(SetBytes(key.get(), "Value", REG_SZ, Bytes("old\0")), ERROR_SUCCESS);

    UniqueRegKey reader;
    ASSERT_EQ(Open("", KEY_READ, reader), ERROR_SUCCESS);
    // A read handle may neither replace a value nor add one, and it may not delete one either.
    EXPECT_EQ(SetBytes(reader.get(), "Value", REG_SZ, Bytes("new\0")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SetBytes(reader.get(), "Other", REG_SZ, Bytes("new\0")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueA(reader.get(), "Value"), ERROR_ACCESS_DENIED);

    UniqueRegKey writer;
    ASSERT_EQ(Open("", KEY_WRITE, writer), ERROR_SUCCESS);
    DWORD cbData = 0;
    // KEY_WRITE does not include reading, not even asking for a size.
    EXPECT_EQ(RegQueryValueExA(writer.get(), "Value", nullptr, nullptr, nullptr, &cbData), ERROR_ACCESS_DENIED);
    UniqueRegKey nothing;
    // Opening with no rights at all succeeds; the refusal comes only when the handle is used.
    ASSERT_EQ(Open("", 0, nothing), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(nothing.get(), "Value", nullptr, nullptr, nullptr, &cbData), ERROR_ACCESS_DENIED);

    DWORD dwType = REG_NONE;
    std::string strData;
    // The refused calls must have left no trace: the old text is still there and "Other" was not
    // created.
    EXPECT_EQ(QueryBytes(reader.get(), "Value", &dwType, &strData), ERROR_SUCCESS);
    EXPECT_EQ(strData, Bytes("old\0"));
    EXPECT_EQ(QueryBytes(reader.get(), "Other", &dwType, &strData), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, HandlesAreCheckedAndClosedOnce) {
    // Creates the key and closes its handle at once, so the open below finds something.
    Create("");
    HKEY hKey = nullptr;
    // A plain handle is used here, because a wrapper would close it itself and the test counts the
    // closes.
    ASSERT_EQ(RegOpenKeyExA(TestRegistryKey::Root(), strBase.c_str(), 0, KEY_READ, &hKey), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(hKey), ERROR_SUCCESS);
    // The handle is no longer known after the first close, so the second must be reported. Null is
    // refused in the same way, while closing a root succeeds.
    EXPECT_EQ(RegCloseKey(hKey), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);

    // An empty path below a root opens the root itself.
    HKEY hRoot = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "", 0, KEY_READ, &hRoot), ERROR_SUCCESS);
    // The root's own constant comes back and no new handle is made for it; a null path counts as
    // an empty one.
    EXPECT_EQ(hRoot, HKEY_CURRENT_USER);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, nullptr, 0, KEY_READ, &hRoot), ERROR_SUCCESS);
    EXPECT_EQ(hRoot, HKEY_CURRENT_USER);

    HKEY hUnknown = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000009u));
    // A value that is neither a root nor an open key cannot be a parent, and the same holds for
    // null.
    EXPECT_EQ(RegOpenKeyExA(hUnknown, "x", 0, KEY_READ, &hKey), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExA(nullptr, "x", 0, KEY_READ, &hKey), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, MissingDataWithSizeIsRefused) {
    UniqueRegKey key = Create("");
    // Null data is an error only when a size goes with it. The refused call must not create the
    // value, while null with size 0 stores an empty one.
    EXPECT_EQ(RegSetValueExA(key.get(), "x", 0, REG_BINARY, nullptr, 4), ERROR_NOACCESS);
    EXPECT_EQ(RegSetValueExA(key.get(), "y", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    DWORD dwType = REG_NONE;
    std::string strData;
    EXPECT_EQ(QueryBytes(key.get(), "x", &dwType, &strData), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(QueryBytes(key.get(), "y", &dwType, &strData), ERROR_SUCCESS);
    EXPECT_EQ(strData, "");
}

#ifndef _WIN32
// ---- host store only: the file ------------------------------------------------

std::string StoreFile(const std::string& strDir, const char* pchRoot) {
    // The store keeps one file for each root, named after it: for HKEY_LOCAL_MACHINE that is
    // HKEY_LOCAL_MACHINE.reg in the store's folder.
    return strDir + "/" + pchRoot + ".reg";
}

TEST_F(RegistryTest, StoreIsRegedit4Text) {
    HKEY hKey = nullptr;
    // Works directly below HKEY_LOCAL_MACHINE, which the host keeps in the fixture's temporary
    // folder. The one call must leave a section for each of the three keys on the path.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tessivar\\Harbell", 0, nullptr, 0, KEY_WRITE, nullptr,
                              &hKey, nullptr),
              ERROR_SUCCESS);
    // Closes the key at the end of the test. The plain handle stays usable below for as long as
    // this object lives.
    UniqueRegKey key(hKey);
    DWORD dwCount = 7;
    ASSERT_EQ(RegSetValueExA(hKey, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwCount), 4), ERROR_SUCCESS);
    ASSERT_EQ(SetBytes(hKey, "Name", REG_SZ, Bytes("a \"b\" \\c\0")), ERROR_SUCCESS);
    ASSERT_EQ(SetBytes(hKey, nullptr, REG_SZ, Bytes("def\0")), ERROR_SUCCESS);
    ASSERT_EQ(SetBytes(hKey, "Raw", REG_EXPAND_SZ, Bytes("%x%\0")), ERROR_SUCCESS);
    ASSERT_EQ(SetBytes(hKey, "Bin", REG_BINARY, Bytes("\x01\xab")), ERROR_SUCCESS);
    ASSERT_EQ(SetBytes(hKey, "Unended", REG_SZ, "ab"), ERROR_SUCCESS);
    // The file is read while the key is still open, so every set must have reached it before
    // returning. Values stand in the order they were written, the unnamed one as @, and "ab"
    // without its zero needs the hex form.
    EXPECT_EQ(ReadFileBytes(StoreFile(testKey.Directory(), "HKEY_LOCAL_MACHINE")),
              "REGEDIT4\r\n"
              "\r\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n"
              "\r\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessivar]\r\n"
              "\r\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessivar\\Harbell]\r\n"
              "\"Count\"=dword:00000007\r\n"
              "\"Name\"=\"a \\\"b\\\" \\\\c\"\r\n"
              "@=\"def\"\r\n"
              "\"Raw\"=hex(2):25,78,25,00\r\n"
              "\"Bin\"=hex:01,ab\r\n"
              "\"Unended\"=hex(1):61,62\r\n"
              "\r\n");
}

TEST_F(RegistryTest, StoreFolderComesFromTheEnvironment) {
    TempDir home;
    // Declared outside the block, so the handle outlives the two environment changes.
    UniqueRegKey key;
    {
        // Both changes must be in force during the Create call. With no folder named, the store
        // goes to .kavori/registry below HOME.
        ScopedEnvironment noStoreFolder("KAVORI_REGISTRY_DIR", nullptr);
        ScopedEnvironment homeFolder("HOME", home.Path().c_str());
        key = Create("");
    }
    ASSERT_TRUE(key);
    std::string strStore = ReadFileBytes(StoreFile(home.Path() + "/.kavori/registry", "HKEY_CURRENT_USER"));
    // The bracket after the path ties the match to the end of a section line, so a longer path
    // does not count.
    EXPECT_NE(strStore.find(strBase + "]"), std::string::npos) << strStore;
    // Nothing may have been written to the fixture's own folder as well.
    EXPECT_FALSE(FileExists(StoreFile(testKey.Directory(), "HKEY_CURRENT_USER")));
}

// A file of one root that also holds a section of another, comments, a continued value and a line
// that cannot be read. All of it has to survive a write by the store.
const char kHandEdited[] =
    "REGEDIT4\r\n"
    "\r\n"
    "; exported by hand\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Hand]\r\n"
    "; a comment in a key\r\n"
    "\"Text\" = \"hand \\\"made\\\"\"\r\n"
    "\"Number\"=dword:0000002a\r\n"
    "\"Long\"=hex(7):61,00,62,\\\r\n"
    "  00,00\r\n"
    "\"Odd\"=something this store does not read\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Elsewhere]\r\n"
    "\"x\"=\"y\"\r\n";

TEST_F(RegistryTest, HandEditedStoreIsReadAndKept) {
    // Written before the first call on this root, so the store meets the file as a user would have
    // left it.
    WriteFileBytes(StoreFile(testKey.Directory(), "HKEY_LOCAL_MACHINE"), kHandEdited);
    HKEY hKey = nullptr;
    // The key is spelled in lower case here but not in the file. One handle asks for both rights,
    // as the test reads, writes and reads again.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\hand", 0, KEY_READ | KEY_WRITE, &hKey), ERROR_SUCCESS);
    UniqueRegKey key(hKey);
    DWORD dwType = REG_NONE;
    std::string strData;
    EXPECT_EQ(QueryBytes(hKey, "text", &dwType, &strData), ERROR_SUCCESS);
    EXPECT_EQ(strData, Bytes("hand \"made\"\0"));
    EXPECT_EQ(QueryBytes(hKey, "Number", &dwType, &strData), ERROR_SUCCESS);
    EXPECT_EQ(dwType, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(strData, Bytes("\x2a\x00\x00\x00"));
    EXPECT_EQ(QueryBytes(hKey, "Long", &dwType, &strData), ERROR_SUCCESS);
    EXPECT_EQ(dwType, static_cast<DWORD>(REG_MULTI_SZ));
    EXPECT_EQ(strData, Bytes("a\0b\0\0"));
    // For a caller, a line the store cannot read is a missing value, not an error of its own.
    EXPECT_EQ(QueryBytes(hKey, "Odd", &dwType, &strData), ERROR_FILE_NOT_FOUND);

    // Adding one value makes the store write its file, which is where foreign lines could get
    // lost.
    ASSERT_EQ(SetBytes(hKey, "New", REG_SZ, Bytes("n\0")), ERROR_SUCCESS);
    std::string strStore = ReadFileBytes(StoreFile(testKey.Directory(), "HKEY_LOCAL_MACHINE"));
    for (const char* pchKept :
         {"; exported by hand\r\n", "; a comment in a key\r\n", "\"Odd\"=something this store does not read\r\n",
          "[HKEY_CURRENT_USER\\Elsewhere]\r\n", "\"x\"=\"y\"\r\n", "\"New\"=\"n\"\r\n"}) {
        EXPECT_NE(strStore.find(pchKept), std::string::npos) << pchKept << " in\n" << strStore;
    }
    // The continued value must still be whole after the write: five bytes from two lines.
    EXPECT_EQ(QueryBytes(hKey, "Long", &dwType, &strData), ERROR_SUCCESS);
    EXPECT_EQ(strData, Bytes("a\0b\0\0"));
}

// A line of the store ends at CR or LF, so a name with one could not be read back.
TEST_F(RegistryTest, NamesThatWouldBreakAStoreLineAreRefused) {
    UniqueRegKey key = Create("");
    ASSERT_EQ(SetBytes(key.get(), "Kept", REG_SZ, Bytes("kept\0")), ERROR_SUCCESS);
    // CR and LF are tried alone and together, at the start, in the middle and at the end. The last
    // name holds a backslash too: as a key path it has two parts with the line end in the second,
    // as a value name it is one name.
    for (const char* pchName : {"a\nb", "a\rb", "\r\n", "end\n", "\rstart", "a\\b\nc"}) {
        SCOPED_TRACE(::testing::PrintToString(pchName));
        std::string strPath = strBase + "\\" + pchName;
        // Not null at first, so the check below shows that a refused create clears the handle.
        HKEY hKey = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x1234));
        EXPECT_EQ(RegCreateKeyExA(TestRegistryKey::Root(), strPath.c_str(), 0, nullptr, 0, kAllAccess, nullptr, &hKey,
                                  nullptr),
                  ERROR_INVALID_PARAMETER);
        EXPECT_EQ(hKey, nullptr);
        UniqueRegKey opened;
        // Writing such a name is an invalid argument, but looking for it only finds nothing, since
        // no such key or value can be in the store.
        EXPECT_EQ(Open(pchName, KEY_READ, opened), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(SetBytes(key.get(), pchName, REG_SZ, Bytes("v\0")), ERROR_INVALID_PARAMETER);
        DWORD dwType = REG_NONE;
        std::string strData;
        EXPECT_EQ(QueryBytes(key.get(), pchName, &dwType, &strData), ERROR_FILE_NOT_FOUND);
        // Checked in every round, so a refused name that damaged the file would be caught at the
        // name that did it.
        EXPECT_EQ(QueryBytes(key.get(), "Kept", &dwType, &strData), ERROR_SUCCESS);
        EXPECT_EQ(strData, Bytes("kept\0"));
    }
    std::string strStore = ReadFileBytes(StoreFile(testKey.Directory(), "HKEY_CURRENT_USER"));
    // Stops at each CR or LF and demands that the two characters there are CR LF, then steps over
    // the pair. A lone LF from a name would fail at its own position.
    for (size_t nAt = 0; (nAt = strStore.find_first_of("\r\n", nAt)) != std::string::npos; nAt += 2) {
        EXPECT_EQ(strStore.compare(nAt, 2, "\r\n"), 0) << "a line end inside a line at " << nAt << " of\n" << strStore;
    }
}

// The file is changed while the key is open, so a store that kept its text in memory would still
// answer "one".
TEST_F(RegistryTest, EveryCallReadsTheStoreAgain) {
    UniqueRegKey key = Create("");
    ASSERT_EQ(SetBytes(key.get(), "Value", REG_SZ, Bytes("one\0")), ERROR_SUCCESS);
    std::string strPath = StoreFile(testKey.Directory(), "HKEY_CURRENT_USER");
    std::string strStore = ReadFileBytes(strPath);
    size_t nAt = strStore.find("\"one\"");
    ASSERT_NE(nAt, std::string::npos);
    // The five characters replaced are the word and its two quotes, and the new text is just as
    // long. The search above must have succeeded, or the position would be invalid.
    WriteFileBytes(strPath, strStore.replace(nAt, 5, "\"two\""));
    DWORD dwType = REG_NONE;
    std::string strData;
    EXPECT_EQ(QueryBytes(key.get(), "Value", &dwType, &strData), ERROR_SUCCESS);
    EXPECT_EQ(strData, Bytes("two\0"));
}
#endif

}  // namespace
