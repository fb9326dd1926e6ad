// A settings file in the classic INI form: [section] lines and key=value lines. Values are
// kept as text; integers are written in decimal and read in decimal or, with a leading "$"
// or "0x", in hexadecimal. Sections and keys compare ignoring ASCII case.
#pragma once

#include <string>
#include <vector>

namespace lectorn {

class TIniFile {
public:
    // Reads the file when it exists; a missing or unreadable file is an empty one.
    explicit TIniFile(std::string fileName);

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;
    // A missing or malformed value reads as def.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    // Writes the file (creating its directory); false when that fails.
    bool UpdateFile() const;

    const std::string& FileName() const { return FFileName; }

private:
    struct TEntry {
        std::string Key, Value;
    };
    struct TSection {
        std::string Name;
        std::vector<TEntry> Entries;
    };
    const TEntry* Find(const std::string& section, const std::string& key) const;

    std::string FFileName;
    std::vector<TSection> FSections;
};

// Parses a decimal, "$"-hexadecimal or "0x"-hexadecimal 32-bit integer; false when malformed.
bool ParseIniInteger(const std::string& text, int& value);

} // namespace lectorn
