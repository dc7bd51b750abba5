// A full page to add a shop category. The caller places it and takes it away when it finishes.
#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;

namespace morvane {

class PrimaryButton;

class AddCategoryPage final : public QWidget {
    Q_OBJECT

public:
    // `addCategory` keeps the name (CategoryHelper::addCustom, which skips a name already listed
    // in another case) and may throw when the store fails; `scheduleSync` then asks for a sync.
    AddCategoryPage(std::function<void(const QString&)> addCategory, std::function<void()> scheduleSync,
                    QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }

signals:
    // The trimmed name that was added, or an empty text for the back chevron. Sent once.
    void finished(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void submit();
    void finish(const QString& name);

    std::function<void(const QString&)> m_addCategory;
    std::function<void()> m_scheduleSync;
    QLineEdit* m_name;
    PrimaryButton* m_add;
    bool m_finished = false;
};

}  // namespace morvane
