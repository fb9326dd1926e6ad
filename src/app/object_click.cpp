/*
 * Turns a click into at most one message, handed to showMessage; "display" on a control that is
 * neither check box nor radio button gives none.
 */
#include "app/object_click.h"

namespace lectorn {

void ObjectClick(const TControlClick& click,
                 const std::function<void(const std::string& message)>& showMessage) {
    if (click.OnClick != "display") {
        if (!click.OnClick.empty())
            showMessage(click.OnClick);
        return;
    }
    if (click.Kind == TControlKind::CheckBox)
        showMessage(click.Value + " is " + (click.Checked ? "checked" : "unchecked"));
    else if (click.Kind == TControlKind::RadioButton)
        showMessage(click.Value + " is checked");
}

} // namespace lectorn
