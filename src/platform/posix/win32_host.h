// Host build: our own declarations of the Win32 subset that the core uses.
// The functions keep their Win32 names and contracts so that core code reads
// the same in both builds; they are implemented in this folder over POSIX.
#pragma once

// The Win32 names and shapes themselves, typedefs and reserved-looking tags
// included: the core must read the same in both builds.
// NOLINTBEGIN

#include <pthread.h>
#include <stdint.h>

#define WINAPI
#define APIENTRY

// Gives core code the Win32 types, constants and function declarations over plain C types and a
// pthread mutex, so that it compiles on a POSIX host. The constants select branches in the
// implementations and name their results. A handle from CreateFileA goes back through CloseHandle,
// and a critical section is initialised before it is entered and deleted last.
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
// Fixed at 32 bits, since unsigned long has 64 on LP64 hosts; GetFileSize and GetTickCount cut
// their values by casting to it.
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef LONG LSTATUS;
typedef unsigned int UINT;
typedef int INT;
typedef char CHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef BYTE* LPBYTE;
typedef const BYTE* LPCBYTE;
typedef DWORD* LPDWORD;
typedef void* LPVOID;
// Untyped, so the compiler cannot tell handles apart: CloseHandle casts whatever it gets to the
// record CreateFileA allocated.
typedef void* HANDLE;
typedef DWORD REGSAM;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;

// Pointers to distinct incomplete structs, so passing a window where a key is expected does not
// compile.
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct HWND__* HWND;
typedef struct HKEY__* HKEY;
typedef HKEY* PHKEY;

typedef struct SECURITY_ATTRIBUTES_HOST* LPSECURITY_ATTRIBUTES;
typedef uint16_t WCHAR;

// The members of the system's structure that the core reads.
typedef struct BY_HANDLE_FILE_INFORMATION_HOST {
    DWORD dwVolumeSerialNumber;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
} BY_HANDLE_FILE_INFORMATION, *LPBY_HANDLE_FILE_INFORMATION;

// A re-entrant lock, as a critical section is.
typedef struct CRITICAL_SECTION_HOST {
    // Set up as recursive: a thread may enter again, and must leave as many times as it entered.
    pthread_mutex_t mutex;
} CRITICAL_SECTION, *LPCRITICAL_SECTION;

#define TRUE 1
#define FALSE 0
#define MAX_PATH 260

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_MORE_DATA 234L
#define ERROR_NOACCESS 998L
#define ERROR_BADKEY 1010L
#define ERROR_CANTREAD 1012L
#define ERROR_CANTWRITE 1013L

#define HKEY_CLASSES_ROOT ((HKEY)(uintptr_t)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)0x80000002u)
#define HKEY_USERS ((HKEY)(uintptr_t)0x80000003u)

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7

#define REG_OPTION_NON_VOLATILE 0
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x1
#define FILE_SHARE_WRITE 0x2
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define FILE_ATTRIBUTE_NORMAL 0x80
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
#define INVALID_FILE_SIZE 0xFFFFFFFFu

#define CP_ACP 0

#define MB_OK 0x0
#define MB_ABORTRETRYIGNORE 0x2
#define MB_ICONERROR 0x10
#define MB_SYSTEMMODAL 0x1000
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5

#ifdef __cplusplus
extern "C" {
#endif

// Private-profile (INI) files: profile.cpp.
UINT GetPrivateProfileIntA(LPCSTR pchSection, LPCSTR pchKey, INT nDefault, LPCSTR pchFileName);
DWORD GetPrivateProfileStringA(LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchDefault, LPSTR pchReturned, DWORD dwSize,
                               LPCSTR pchFileName);
BOOL WritePrivateProfileStringA(LPCSTR pchSection, LPCSTR pchKey, LPCSTR pchString, LPCSTR pchFileName);

// Registry: registry.cpp.
LONG RegOpenKeyExA(HKEY hKey, LPCSTR pchSubKey, DWORD dwOptions, REGSAM samDesired, PHKEY phkResult);
LONG RegCreateKeyExA(HKEY hKey, LPCSTR pchSubKey, DWORD dwReserved, LPSTR pchClass, DWORD dwOptions, REGSAM samDesired,
                     LPSECURITY_ATTRIBUTES pSecurity, PHKEY phkResult, LPDWORD pdwDisposition);
LONG RegQueryValueExA(HKEY hKey, LPCSTR pchValueName, LPDWORD pdwReserved, LPDWORD pdwType, LPBYTE pData,
                      LPDWORD pcbData);
LONG RegSetValueExA(HKEY hKey, LPCSTR pchValueName, DWORD dwReserved, DWORD dwType, const BYTE* pData, DWORD cbData);
LONG RegDeleteValueA(HKEY hKey, LPCSTR pchValueName);
LONG RegCloseKey(HKEY hKey);

// Files and system: system.cpp.
HANDLE CreateFileA(LPCSTR pchFileName, DWORD dwAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES pSecurity,
                   DWORD dwCreation, DWORD dwFlags, HANDLE hTemplate);
DWORD GetFileSize(HANDLE hFile, LPDWORD pdwSizeHigh);
BOOL CloseHandle(HANDLE hObject);
BOOL DeleteFileA(LPCSTR pchFileName);
UINT GetWindowsDirectoryA(LPSTR pchBuffer, UINT uSize);
DWORD GetTempPathA(DWORD nBufferLength, LPSTR pchBuffer);
BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION pInformation);
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR pchFileName, DWORD nSize);
DWORD GetCurrentProcessId(void);
DWORD GetCurrentThreadId(void);
DWORD GetTickCount(void);
void OutputDebugStringA(LPCSTR pchText);
// Host only: whether OutputDebugStringA would discard a text now, so that a
// caller may skip making it.
BOOL IsDebugOutputDiscarded(void);
void InitializeCriticalSection(LPCRITICAL_SECTION pSection);
void EnterCriticalSection(LPCRITICAL_SECTION pSection);
void LeaveCriticalSection(LPCRITICAL_SECTION pSection);
void DeleteCriticalSection(LPCRITICAL_SECTION pSection);
int lstrcmpiA(LPCSTR pchFirst, LPCSTR pchSecond);
BOOL IsDBCSLeadByte(BYTE chTest);
// Only CP_ACP, without flags: the host's code page has one byte per character.
int WideCharToMultiByte(UINT uCodePage, DWORD dwFlags, const WCHAR* pwchText, int cchText, LPSTR pchOut, int cbOut,
                        LPCSTR pchDefaultChar, BOOL* pbUsedDefaultChar);
int MessageBoxA(HWND hwndOwner, LPCSTR pchText, LPCSTR pchCaption, UINT uType);
void DebugBreak(void);

#ifdef __cplusplus
}
#endif
// NOLINTEND
