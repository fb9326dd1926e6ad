/*
 * Picks the message for a clicked control and passes it to showMessage; with "display", a null
 * control or one of another kind shows nothing.
 */
#include "app/object_click.h"

#include "document/form_controls.h"
#include "platform/encoding.h"

namespace lectorn {

void ObjectClick(TFormControlObj* obj, const std::string& onClick,
                 const std::function<void(const std::string& message)>& showMessage) {
    // The comparison is exact, so "Display" is shown as ordinary text.
    if (onClick != "display") {
        if (!onClick.empty())
            showMessage(onClick);
        return;
    }
    if (!obj)
        return;
    if (auto* box = dynamic_cast<TCheckBoxFormControlObj*>(obj))
        showMessage(ToUtf8(box->TagValue) + " is " + (box->Checked() ? "checked" : "unchecked"));
    else if (obj->Kind() == TFormControlKind::Radio)
        showMessage(ToUtf8(obj->TagValue) + " is checked");
}

} // namespace lectorn
