// Include commands of a book ('<!--#date-->', '<!--#time-->', '<!--#include file="x"-->'):
// the text put in their place.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lectorn {

class TIncludes {
public:
    // expandSourceName resolves a name against the document being read.
    explicit TIncludes(std::function<std::string(const std::string&)> expandSourceName)
        : FExpandSourceName(std::move(expandSourceName)) {}

    // The viewer's include event: Buffer receives the bytes read in place of the command
    // (nothing for an unknown command or a file that cannot be read).
    void ViewerInclude(const std::string& Command, std::vector<std::string> Params,
                       std::string& Buffer);

private:
    std::function<std::string(const std::string&)> FExpandSourceName;
};

} // namespace lectorn
