// The category drop-down of the product forms, whose last item leads to AddCategoryPage.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;

namespace morvane {

class AddCategoryPage;

class CategoryPicker final : public QWidget {
public:
    struct Setup {
        QString current{};
        std::function<void(const QString&)> onChanged{};
        // The shop's categories (CategoryHelper::allCategories), asked at every reload.
        std::function<QStringList()> loadOptions{};
        // Makes an AddCategoryPage and shows it as a full page; the caller takes it away when it
        // finishes.
        std::function<AddCategoryPage*()> openAddCategory{};
    };

    static constexpr const char* kAddNewMarker = "__add_new__";

    explicit CategoryPicker(Setup setup, QWidget* parent = nullptr);

    // A new current category reloads the options.
    void setCurrentCategory(const QString& category);
    QComboBox* comboBox() const { return m_combo; }
    // The category the field shows.
    QString shownCategory() const;

private:
    void reload();
    void onActivated(int index);

    Setup m_setup;
    QComboBox* m_combo;
};

}  // namespace morvane
