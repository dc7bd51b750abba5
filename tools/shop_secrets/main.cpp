// keep-shop-secrets: a developer tool that puts a benchmark shop's secrets (its data keys and its
// session, kept in the shop's secrets.json) into the system's secret service under the program's
// name, so that the real program, given a copy of the shop's documents folder as its data folder,
// opens the shop signed in. Run it in the session whose secret service the program uses:
//
//   keep-shop-secrets SHOP/secrets.json
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

#include "core/security/platform/keychain_secure_store.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: keep-shop-secrets SHOP/secrets.json\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "keep-shop-secrets: cannot read %s\n", argv[1]);
        return 1;
    }
    const QJsonObject secrets = QJsonDocument::fromJson(file.readAll()).object();
    if (secrets.isEmpty()) {
        std::fprintf(stderr, "keep-shop-secrets: %s holds no secrets\n", argv[1]);
        return 1;
    }
    morvane::KeychainSecureStore store;
    for (auto entry = secrets.begin(); entry != secrets.end(); ++entry) {
        if (const auto kept = store.set(entry.key(), entry.value().toString()); !kept) {
            std::fprintf(stderr, "keep-shop-secrets: %s was not kept: %s\n", qPrintable(entry.key()),
                         qPrintable(kept.error()));
            return 1;
        }
    }
    std::printf("kept %lld secret(s)\n", static_cast<long long>(secrets.size()));
    return 0;
}
