/* Prints the version resource of a file as a Windows program reads it: the fixed part and the
 * strings of its first translation, one "Name=value" a line.
 * usage: version_info FILE */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

static const char* const kStrings[] = {"CompanyName",    "FileDescription",  "FileVersion", "InternalName",
                                       "LegalCopyright", "OriginalFilename", "ProductName", "ProductVersion"};

int main(int argc, char** argv) {
    /* size receives the byte count of the whole version resource; length is reused by each query
       below. */
    DWORD handle = 0, size;
    void* data;
    VS_FIXEDFILEINFO* fixed = NULL;
    UINT length = 0;
    WORD* translation = NULL;
    size_t i;
    if (argc != 2) {
        fprintf(stderr, "usage: version_info FILE\n");
        return 2;
    }
    size = GetFileVersionInfoSizeA(argv[1], &handle);
    if (size == 0) {
        fprintf(stderr, "version_info: %s has no version resource (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    data = malloc(size);
    /* VerQueryValueA hands out pointers into this block, so it must stay allocated until the last
       value is printed. */
    if (!data || !GetFileVersionInfoA(argv[1], 0, size, data)) {
        fprintf(stderr, "version_info: cannot read the version resource of %s\n", argv[1]);
        return 1;
    }
    /* The root block is accepted only if it is long enough for the structure and carries its
       signature, so the fields below are not read from something else. */
    if (!VerQueryValueA(data, "\\", (void**)&fixed, &length) || length < sizeof *fixed ||
        fixed->dwSignature != 0xFEEF04BD) {
        fprintf(stderr, "version_info: %s has no fixed version part\n", argv[1]);
        return 1;
    }
    /* Each 32-bit field packs two 16-bit numbers, the higher part first: 0x00010002 prints as 1.2. */
    printf("Fixed=%lu.%lu.%lu.%lu\n", fixed->dwFileVersionMS >> 16, fixed->dwFileVersionMS & 0xFFFF,
           fixed->dwFileVersionLS >> 16, fixed->dwFileVersionLS & 0xFFFF);
    printf("FixedProduct=%lu.%lu.%lu.%lu\n", fixed->dwProductVersionMS >> 16, fixed->dwProductVersionMS & 0xFFFF,
           fixed->dwProductVersionLS >> 16, fixed->dwProductVersionLS & 0xFFFF);
    printf("FileType=%s\n", fixed->dwFileType == VFT_DLL ? "dll" : fixed->dwFileType == VFT_APP ? "app" : "other");
    /* One translation is two 16-bit words, language and code page, hence at least 4 bytes. Only
       the first pair is used. */
    if (!VerQueryValueA(data, "\\VarFileInfo\\Translation", (void**)&translation, &length) || length < 4) {
        fprintf(stderr, "version_info: %s lists no translation\n", argv[1]);
        return 1;
    }
    printf("Translation=%04x%04x\n", translation[0], translation[1]);
    for (i = 0; i < sizeof kStrings / sizeof kStrings[0]; ++i) {
        char key[96];
        char* value = NULL;
        /* Four padded hex digits per word form the block name, so 0x409 and 0x4B0 give 040904b0.
           The longest key takes 42 bytes with its NUL. */
        snprintf(key, sizeof key, "\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1], kStrings[i]);
        if (VerQueryValueA(data, key, (void**)&value, &length) && value)
            printf("%s=%s\n", kStrings[i], value);
        else
            printf("%s is missing\n", kStrings[i]);
    }
    free(data);
    return 0;
}
