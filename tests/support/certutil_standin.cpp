// A stand-in for Windows' certutil.exe -hashfile FILE SHA256 (Wine's own prints nothing), for
// the batch files' tests: it prints what one of several Windows versions prints, the one
// named by VODADU_CERTUTIL_STYLE: "windows10", "windows7" (blanks between the bytes),
// "french" (a localised system) or "silent" (Wine's stub: nothing, status 0).
#include <windows.h>

#include <bcrypt.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

// What each style prints around the hash; %ls stands for the file's name as given.
struct Style {
    const char* name;
    const wchar_t* opening;
    bool spaced;
    const char* closing;
};

// The closing line of the French one is in the console's code page 850, as certutil writes it.
constexpr Style styles[] = {
    {"windows10", L"SHA256 hash of %ls:", false,
     "CertUtil: -hashfile command completed successfully."},
    {"windows7", L"SHA256 hash of file %ls:", true,
     "CertUtil: -hashfile command completed successfully."},
    {"french", L"Hachage SHA256 de %ls\u00a0:", false,
     "CertUtil: -hashfile La commande s'est termin\x82"
     "e correctement."},
};

// Takes a file's name; gives its SHA-256 in lower-case hex, or an empty text when the file
// cannot be read.
std::string sha256_of(const wchar_t* name) {
    const HANDLE file = ::CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    bool good =
        ::BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) >= 0 &&
        ::BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) >= 0;
    static char buffer[1 << 16];
    DWORD got = 0;
    while (good && ::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        good = ::BCryptHashData(hash, PUCHAR(buffer), got, 0) >= 0;
    unsigned char digest[32];
    good = good && ::BCryptFinishHash(hash, digest, sizeof digest, 0) >= 0;
    if (hash)
        ::BCryptDestroyHash(hash);
    if (algorithm)
        ::BCryptCloseAlgorithmProvider(algorithm, 0);
    ::CloseHandle(file);
    if (!good)
        return {};
    std::string text;
    for (const unsigned char byte : digest) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

// Gives the style that the test chose; nothing for the silent one.
const Style* chosen_style() {
    const char* name = std::getenv("VODADU_CERTUTIL_STYLE");
    for (const Style& style : styles)
        if (name != nullptr && std::strcmp(name, style.name) == 0)
            return &style;
    return nullptr;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // Lines end in CR LF as written, not doubled by the text mode.
    _setmode(_fileno(stdout), _O_BINARY);
    const Style* style = chosen_style();
    if (style == nullptr)
        return 0;
    if (argc != 4 || _wcsicmp(argv[1], L"-hashfile") != 0 || _wcsicmp(argv[3], L"SHA256") != 0) {
        std::printf("CertUtil: -hashfile command FAILED: 0x80070057 (WIN32: 87 "
                    "ERROR_INVALID_PARAMETER)\r\nCertUtil: The parameter is incorrect.\r\n");
        return int(0x80070057);
    }
    const std::string hash = sha256_of(argv[2]);
    if (hash.empty()) {
        std::printf("CertUtil: -hashfile command FAILED: 0x80070002 (WIN32: 2 "
                    "ERROR_FILE_NOT_FOUND)\r\nCertUtil: The system cannot find the file "
                    "specified.\r\n");
        return int(0x80070002);
    }
    wchar_t opening[MAX_PATH * 4];
    std::swprintf(opening, MAX_PATH * 4, style->opening, argv[2]);
    char line[MAX_PATH * 8];
    ::WideCharToMultiByte(850, 0, opening, -1, line, sizeof line, nullptr, nullptr);
    std::printf("%s\r\n", line);
    for (std::size_t i = 0; i < hash.size(); i += 2)
        std::printf("%s%.2s", style->spaced && i > 0 ? " " : "", hash.c_str() + i);
    std::printf("\r\n%s\r\n", style->closing);
    return 0;
}
