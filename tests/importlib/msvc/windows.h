/* The part of the Windows headers that orth.h and the import host use, for compiling the host in
 * MSVC mode (clang --target=...-windows-msvc, no SDK on this machine) against orth.lib. Types and
 * calling conventions are those of the Windows SDK; the functions come from kernel32.lib and
 * user32.lib, import libraries made from kernel32.def and user32.def beside this file. */
#ifndef ORTH_TEST_MSVC_WINDOWS_H
#define ORTH_TEST_MSVC_WINDOWS_H

#include <stddef.h>
#include <stdint.h>

#define WINAPI __stdcall
#define CALLBACK __stdcall
#define WINIMPORT __declspec(dllimport)

typedef int BOOL;
typedef unsigned int UINT;
typedef unsigned long DWORD;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef void* HANDLE;
typedef struct HWND__* HWND;
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef INT_PTR(WINAPI* FARPROC)(void);
typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(void*);
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);

#define TRUE 1
#define FALSE 0
#define MAX_PATH 260
#define STD_OUTPUT_HANDLE ((DWORD)-11)
#define GENERIC_WRITE 0x40000000UL
#define CREATE_ALWAYS 2
#define FILE_ATTRIBUTE_NORMAL 0x80
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define WM_NULL 0x0000
#define WM_CLOSE 0x0010
#define WM_COMMAND 0x0111
#define IDCANCEL 2

WINIMPORT HANDLE WINAPI GetStdHandle(DWORD handle);
WINIMPORT BOOL WINAPI WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, void* overlapped);
WINIMPORT HANDLE WINAPI CreateFileA(const char* name, DWORD access, DWORD share, void* security, DWORD disposition,
                                    DWORD flags, HANDLE templateFile);
WINIMPORT BOOL WINAPI CloseHandle(HANDLE handle);
WINIMPORT BOOL WINAPI DeleteFileA(const char* name);
WINIMPORT DWORD WINAPI GetTempPathA(DWORD size, char* buffer);
WINIMPORT DWORD WINAPI GetCurrentProcessId(void);
WINIMPORT DWORD WINAPI GetCurrentThreadId(void);
WINIMPORT HMODULE WINAPI GetModuleHandleA(const char* name);
WINIMPORT FARPROC WINAPI GetProcAddress(HMODULE module, const char* name);
WINIMPORT HANDLE WINAPI CreateThread(void* security, size_t stack, LPTHREAD_START_ROUTINE start, void* parameter,
                                     DWORD flags, DWORD* id);
WINIMPORT DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds);
WINIMPORT void WINAPI Sleep(DWORD milliseconds);
WINIMPORT void WINAPI ExitProcess(UINT code);
WINIMPORT BOOL WINAPI EnumThreadWindows(DWORD thread, WNDENUMPROC callback, LPARAM data);
WINIMPORT BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
