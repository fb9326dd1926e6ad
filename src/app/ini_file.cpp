/*
 * Turns INI text into a list of sections that hold their lines, then looks values up and edits
 * them line by line, so untouched lines survive a save. Parse builds the list, from a file or from
 * given text, and puts a nameless section in front for whatever precedes the first header; lookups
 * and writes rely on its being there. Writes change memory only: nothing reaches the disk until
 * UpdateFile joins the lines through Text and hands them to WriteDataFile.
 */
#include "app/ini_file.h"

#include "app/data_file.h"

#include "util/limits.h"
#include "util/string_helpers.h"

#include <cstdint>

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
    // A sign or prefix with no digit after it ("-", "$", "0x") is malformed, as is blank text.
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
        // Tested after each digit, so v stays within 32 bits before the next multiplication and
        // the 64-bit sum can't wrap, however long the text.
        if (v > 0xFFFFFFFFull)
            return false;
    }
    // Decimal must fit a signed int: 4294967295 passes the loop but is refused here, while
    // $FFFFFFFF reads as -1.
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

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

} // namespace

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)) {
    std::string text;
    const TDataFileRead read = ReadDataFile(FFileName, kMaxSettingsFileSize, text);
    // A missing file may be created later by UpdateFile; any other failed read bars writing.
    FUnusable = read != TDataFileRead::Missing && read != TDataFileRead::Read;
    Parse(text);
}

TIniFile TIniFile::FromText(std::string fileName, std::string_view text) {
    TIniFile ini;
    ini.FFileName = std::move(fileName);
    ini.Parse(text);
    return ini;
}

void TIniFile::Parse(std::string_view text) {
    FSections.assign(1, TSection{});
    // The mark is taken off before the lines are split, or it would stick to the first one; Text
    // puts it back.
    FByteOrderMark = text.substr(0, kByteOrderMark.size()) == kByteOrderMark;
    if (FByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    // Lines are kept as written, a CR before the line feed included; lines the reader writes
    // itself end the way the file's first line does.
    const std::size_t firstEnd = text.find('\n');
    const bool crlf =
        firstEnd != std::string_view::npos && firstEnd > 0 && text[firstEnd - 1] == '\r';
    FLineEnd.assign(crlf ? 1 : 0, '\r');
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string line(text.substr(0, end));
        // The last line may have no line feed; the clamp then leaves text empty and ends the loop.
        text.remove_prefix(std::min(end + 1, text.size()));
        std::string_view content = line;
        if (!content.empty() && content.back() == '\r')
            content.remove_suffix(1);
        // A copy, so it stays valid when line, which content points into, is moved away below.
        const std::string t = TrimBlanks(content);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            FSections.push_back({t.substr(1, t.size() - 2), {}});
            FSections.back().Lines.push_back({std::move(line), {}, {}, false});
            continue;
        }
        TLine l{std::move(line), {}, {}, false};
        const std::size_t eq = t.find('=');
        // A key=value line before the first header is kept as plain text, not as an entry. The
        // first "=" splits, so "a=b=c" has the value "b=c".
        if (FSections.size() > 1 && !t.empty() && t[0] != ';' && eq != std::string::npos) {
            l.Key = TrimBlanks(t.substr(0, eq));
            l.Value = t.substr(eq + 1);
            l.IsEntry = true;
        }
        FSections.back().Lines.push_back(std::move(l));
    }
}

template <class Sections>
auto* TIniFile::FindIn(Sections& sections, const std::string& section, const std::string& key) {
    // Sections repeated under one name are searched in turn, and the first match wins.
    for (std::size_t i = 1; i < sections.size(); ++i)
        if (EqualsIgnoringAsciiCase(sections[i].Name, section))
            for (auto& l : sections[i].Lines)
                if (l.IsEntry && EqualsIgnoringAsciiCase(l.Key, key))
                    return &l;
    // The cast gives nullptr the same pointer type as the return above, const or not, which the
    // deduced auto* needs.
    return decltype(&sections[0].Lines[0])(nullptr);
}

const TIniFile::TLine* TIniFile::Find(const std::string& section, const std::string& key) const {
    return FindIn(FSections, section, key);
}

TIniFile::TLine* TIniFile::Find(const std::string& section, const std::string& key) {
    return FindIn(FSections, section, key);
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    const TLine* l = Find(section, key);
    // Longer values are cut to 1023 bytes on reading; the stored line keeps its full length.
    return l ? l->Value.substr(0, 1023) : def;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    const TLine* l = Find(section, key);
    int v;
    // v is set only when the parse succeeds, so it must not be read otherwise.
    return l && ParseIniInteger(l->Value, v) ? v : def;
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    // One line per value: line ends inside a value would break the file.
    std::string v;
    for (char c : value)
        if (c != '\r' && c != '\n')
            v += c;
    if (TLine* l = Find(section, key)) {
        l->Value = v;
        // The key keeps the file's spelling, but blanks around it go: "Size = 1" set to 2 becomes
        // "Size=2".
        l->Text = l->Key + "=" + v + FLineEnd;
        return;
    }
    TLine entry{key + "=" + v + FLineEnd, key, v, true};
    for (std::size_t i = 1; i < FSections.size(); ++i)
        if (EqualsIgnoringAsciiCase(FSections[i].Name, section)) {
            std::vector<TLine>& lines = FSections[i].Lines;
            // Steps back over trailing blank lines and comments. With a header, one entry and a
            // blank line, at goes from 3 to 2, before the blank; with no entries it stops at 1,
            // just after the header.
            std::size_t at = lines.size();
            while (at > 1 && !lines[at - 1].IsEntry)
                --at;
            lines.insert(lines.begin() + std::ptrdiff_t(at), std::move(entry));
            return;
        }
    // A new section, set off from the one before by a blank line.
    std::vector<TLine>& last = FSections.back().Lines;
    // No blank line is added at the top of an empty file or after one that is already there.
    if (!last.empty() && !TrimBlanks(last.back().Text).empty())
        last.push_back({FLineEnd, {}, {}, false});
    FSections.push_back(
        {section, {{"[" + section + "]" + FLineEnd, {}, {}, false}, std::move(entry)}});
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

std::string TIniFile::Text() const {
    std::string out = FByteOrderMark ? std::string(kByteOrderMark) : std::string();
    // Each line gets its line feed back here, so a last line that had none gains one.
    for (const TSection& s : FSections)
        for (const TLine& l : s.Lines)
            out.append(l.Text).push_back('\n');
    return out;
}

bool TIniFile::UpdateFile(std::string* reason) const {
    if (FUnusable) {
        if (reason)
            *reason = "it is not a settings file that could be read";
        return false;
    }
    return WriteDataFile(FFileName, Text(), reason);
}

} // namespace lectorn
