// Token numbers ("/settings/token"): the shop's token switch and how tokens are counted and
// printed. The page edits a copy and stores it only on "Save".
#pragma once

#include <QWidget>

#include "core/navigation/page_navigation.h"
#include "features/restaurant/domain/token_sequence.h"

namespace morvane {

class BusinessProfileSettings;
class FormField;
class PrimaryButton;
class TokenSettingsStore;

struct TokenSettingsPageServices {
    BusinessProfileSettings& profile;  // both outlive the page
    TokenSettingsStore& store;
    PageNavigation navigation;
};

class TokenSettingsPage final : public QWidget {
    Q_OBJECT

public:
    explicit TokenSettingsPage(TokenSettingsPageServices services, QWidget* parent = nullptr);

    // The token switch and the options as typed: the number fields fall back to the values the
    // page opened with, and the store keeps them in their ranges.
    void save();

private:
    QWidget* optionRow(const char* name, const QString& title, const QString& subtitle,
                       bool TokenNumberOptions::*option, QWidget* parent);
    void showEnabled();

    TokenSettingsPageServices m_services;
    bool m_enabled;
    TokenNumberOptions m_opts;  // the page's copy, as opened and switched
    FormField* m_start;
    FormField* m_digits;
    QList<QWidget*> m_options;  // usable only while tokens are on
    PrimaryButton* m_save;
};

}  // namespace morvane
