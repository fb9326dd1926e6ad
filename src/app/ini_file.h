// A settings file in the classic INI form: [section] lines and key=value lines. Values are
// kept as text; integers are written in decimal and read in decimal or, with a leading "$"
// or "0x", in hexadecimal. Sections and keys compare ignoring ASCII case.
//
// Every line the reader does not use (comments, blank lines, lines it does not understand,
// lines before the first section) is kept where it stands and written back as it was; a
// value that is set replaces its own line, and a new key goes after the last key of its
// section. Saving writes a temporary file beside the old one and renames it over, so a full
// disk or a crash never leaves a cut file behind.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lectorn {

class TIniFile {
public:
    // Reads the file when it exists. A missing file is an empty one; so is anything that is
    // not a regular file of sane size (a FIFO, a device, a huge file), which is then never
    // written over.
    explicit TIniFile(std::string fileName);

    // The settings of `text`, as if read from a file called `fileName` (which UpdateFile
    // writes).
    static TIniFile FromText(std::string fileName, std::string_view text);

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;
    // A missing or malformed value reads as def.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    // Writes the file (creating its directory) through a temporary file and a rename; false,
    // with the reason in *reason when given, when that fails. The old file is then unchanged.
    bool UpdateFile(std::string* reason = nullptr) const;

    // The file's text as UpdateFile writes it.
    std::string Text() const;
    const std::string& FileName() const { return FFileName; }

private:
    struct TLine {
        std::string Text; // the line as written to the file
        std::string Key, Value;
        bool IsEntry = false;
    };
    struct TSection {
        std::string Name;
        std::vector<TLine> Lines; // the header line first, except in the lines before any
    };
    TIniFile() = default;
    void Parse(std::string_view text);
    const TLine* Find(const std::string& section, const std::string& key) const;
    TLine* Find(const std::string& section, const std::string& key);
    // The walk both lookups share, for either constness of the sections.
    template <class Sections>
    static auto* FindIn(Sections& sections, const std::string& section, const std::string& key);

    std::string FFileName;
    bool FByteOrderMark = false;
    std::string FLineEnd; // before the "\n" of lines written anew: "\r" in a CR LF file
    // Something stands at the path that was not read as settings: never replace it.
    bool FUnusable = false;
    // FSections[0] holds the lines before the first section header and is never looked up.
    std::vector<TSection> FSections;
};

// Parses a decimal, "$"-hexadecimal or "0x"-hexadecimal 32-bit integer; false when malformed.
bool ParseIniInteger(const std::string& text, int& value);

} // namespace lectorn
