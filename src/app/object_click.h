// What the reader does when a form control of a book with an ONCLICK value is clicked.
#pragma once

#include "host/document_host.h"

#include <functional>
#include <string>

namespace lectorn {

// ONCLICK "display" on a check box or radio button tells its VALUE and state; any other
// non-empty ONCLICK text is shown as it stands.
void ObjectClick(const TControlClick& click,
                 const std::function<void(const std::string& message)>& showMessage);

} // namespace lectorn
