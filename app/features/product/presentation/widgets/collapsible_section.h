// A titled section of a form that opens and closes under its header.
#pragma once

#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace morvane {

class CollapsibleSection final : public QWidget {
    Q_OBJECT

public:
    // `objectName` names the header button.
    CollapsibleSection(const QString& title, bool expanded, const char* objectName, QWidget* parent = nullptr);

    // Where the section's rows go.
    QVBoxLayout* body() const { return m_body; }
    QWidget* content() const { return m_content; }
    bool isExpanded() const;
    void setExpanded(bool expanded);

private:
    void refreshHeader();

    QPushButton* m_header;
    QWidget* m_content;
    QVBoxLayout* m_body;
};

}  // namespace morvane
