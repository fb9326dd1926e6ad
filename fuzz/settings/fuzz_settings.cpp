// Arbitrary bytes as a settings file: every setting the reader reads, a few written, and the
// text written back must read back the same (so a save never changes what the next start
// sees, and lines it does not know are kept as they stand).
#include "app/ini_file.h"

#include <cstddef>
#include <cstdint>

using namespace lectorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TIniFile ini = TIniFile::FromText("fuzz.ini", bytes);
    ini.ReadString("book", "last", "");
    ini.ReadInteger("view", "bg", 0);
    ini.ReadString("links", "website", "");
    const std::string before = ini.Text();
    if (TIniFile::FromText("fuzz.ini", before).Text() != before)
        __builtin_trap();
    // The values the reader writes: its own keys, decimal numbers and paths.
    ini.WriteString("book", "pos", std::to_string(std::int64_t(size) << 16));
    ini.WriteInteger("form", "top", int(size));
    ini.WriteString("view", "font", "Times New Roman");
    ini.WriteString("new section", "last", "/books/a b.htm");
    const std::string after = ini.Text();
    const TIniFile again = TIniFile::FromText("fuzz.ini", after);
    if (again.Text() != after || again.ReadInteger("form", "top", -1) != int(size) ||
        again.ReadString("book", "pos", "") != ini.ReadString("book", "pos", "") ||
        again.ReadString("new section", "last", "") != "/books/a b.htm")
        __builtin_trap();
    return 0;
}
