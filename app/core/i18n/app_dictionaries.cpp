// Loading the dictionaries from the program's resources.
#include "core/i18n/app_dictionaries.h"

#include <QDebug>
#include <QFile>

#include <nlohmann/json.hpp>

namespace morvane {

namespace {

// A dictionary that cannot be read leaves its language showing English rather than stopping the
// program; the coverage test keeps the built-in files readable.
QHash<QString, QString> load(const QString& resource) {
    QHash<QString, QString> dictionary;
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "text dictionary missing:" << resource;
        return dictionary;
    }
    const QByteArray bytes = file.readAll();
    const nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!document.is_object()) {
        qWarning() << "text dictionary is not a JSON object:" << resource;
        return dictionary;
    }
    dictionary.reserve(static_cast<qsizetype>(document.size()));
    for (const auto& [english, rendering] : document.items()) {
        if (!rendering.is_string()) continue;
        dictionary.insert(QString::fromStdString(english),
                          QString::fromStdString(rendering.get<std::string>()));
    }
    return dictionary;
}

}  // namespace

const QHash<QString, QString>& AppDictionaries::of(AppLang lang) {
    static const QHash<QString, QString> english;
    static const QHash<QString, QString> hindi = load(QStringLiteral(":/i18n/hi.json"));
    static const QHash<QString, QString> marathi = load(QStringLiteral(":/i18n/mr.json"));
    switch (lang.value()) {
        case AppLang::hi:
            return hindi;
        case AppLang::mr:
            return marathi;
        case AppLang::en:
            break;
    }
    return english;
}

}  // namespace morvane
