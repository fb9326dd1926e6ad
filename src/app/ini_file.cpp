#include "app/ini_file.h"

#include "util/string_helpers.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace lectorn {

bool ParseIniInteger(const std::string& raw, int& value) {
    const std::string s = TrimBlanks(raw);
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size())
        return false;
    std::uint64_t v = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * std::uint64_t(base) + std::uint64_t(d);
        if (v > 0xFFFFFFFFull)
            return false;
    }
    if (base == 10) {
        const std::int64_t signedValue = negative ? -std::int64_t(v) : std::int64_t(v);
        if (signedValue < INT32_MIN || signedValue > INT32_MAX)
            return false;
        value = int(signedValue);
    } else {
        // Hexadecimal values are bit patterns: $80000012 is a negative system colour.
        const auto bits = std::uint32_t(v);
        value = negative ? -int(bits) : int(std::int32_t(bits));
    }
    return true;
}

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)) {
    std::ifstream in(FFileName);
    std::string line;
    TSection* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string t = TrimBlanks(line);
        if (t.empty() || t[0] == ';')
            continue;
        if (t.front() == '[' && t.back() == ']') {
            FSections.push_back({t.substr(1, t.size() - 2), {}});
            current = &FSections.back();
            continue;
        }
        const std::size_t eq = t.find('=');
        if (eq == std::string::npos || !current)
            continue;
        current->Entries.push_back({TrimBlanks(t.substr(0, eq)), t.substr(eq + 1)});
    }
}

const TIniFile::TEntry* TIniFile::Find(const std::string& section, const std::string& key) const {
    for (const TSection& s : FSections)
        if (EqualsIgnoringAsciiCase(s.Name, section))
            for (const TEntry& e : s.Entries)
                if (EqualsIgnoringAsciiCase(e.Key, key))
                    return &e;
    return nullptr;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    const TEntry* e = Find(section, key);
    return e ? e->Value.substr(0, 1023) : def;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    const TEntry* e = Find(section, key);
    int v;
    return e && ParseIniInteger(e->Value, v) ? v : def;
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    // One line per value: line ends inside a value would break the file.
    std::string v;
    for (char c : value)
        if (c != '\r' && c != '\n')
            v += c;
    for (TSection& s : FSections)
        if (EqualsIgnoringAsciiCase(s.Name, section)) {
            for (TEntry& e : s.Entries)
                if (EqualsIgnoringAsciiCase(e.Key, key)) {
                    e.Value = v;
                    return;
                }
            s.Entries.push_back({key, v});
            return;
        }
    FSections.push_back({section, {{key, v}}});
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

bool TIniFile::UpdateFile() const {
    std::error_code ec;
    const std::filesystem::path path(FFileName);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(FFileName, std::ios::trunc);
    if (!out)
        return false;
    for (std::size_t i = 0; i < FSections.size(); ++i) {
        if (i > 0)
            out << "\n";
        out << "[" << FSections[i].Name << "]\n";
        for (const TEntry& e : FSections[i].Entries)
            out << e.Key << "=" << e.Value << "\n";
    }
    return bool(out);
}

} // namespace lectorn
