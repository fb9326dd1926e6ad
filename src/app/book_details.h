// Book Details (Info ▸ Details…): every item the Info menu shows, each with its name, in one
// small dialog, so that the details can be read together and copied.
#pragma once

#include <QDialog>

#include <string>
#include <utility>
#include <vector>

namespace lectorn {

class TBookInfo;

class TBookDetails : public QDialog {
public:
    TBookDetails(QWidget* owner, const TBookInfo& info);

    // The rows shown, name and value, in the menu's order.
    const std::vector<std::pair<std::string, std::string>>& Rows() const { return FRows; }

private:
    std::vector<std::pair<std::string, std::string>> FRows;
};

} // namespace lectorn
