// Small FictionBook documents for the tests and the fuzz target.
#pragma once

#include <string>

namespace lectorn::test {

// A FictionBook of that title-info, main body content, and what follows the main body
// (notes bodies, binaries).
inline std::string Fb2(const std::string& body,
                       const std::string& titleInfo = "<book-title>T</book-title>",
                       const std::string& after = {}) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
           "xmlns:l=\"http://www.w3.org/1999/xlink\"><description><title-info>" +
           titleInfo + "</title-info></description><body>" + body + "</body>" + after +
           "</FictionBook>";
}

} // namespace lectorn::test
