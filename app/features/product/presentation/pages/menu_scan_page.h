// Photos of a printed menu card or price list turned into catalogue items: each page goes in turn
// to the back office's reader, the items read come back as draft rows to check and edit, and a
// save creates or updates one item per ticked row.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/auth/menu_scan_item.h"
#include "core/media/image_picker.h"
#include "core/navigation/page_navigation.h"
#include "features/product/domain/menu_scan_draft.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace morvane {

class AiScanOverlay;
class BusinessProfileSettings;
class ChoicePageBar;
class PrimaryButton;
class ProductBloc;
class TimerSource;

class MenuScanPage final : public QWidget {
    Q_OBJECT

public:
    // One page read by the back office: the app language, the business type's name, the photo's
    // bytes, its file name, the instructions and the session's token.
    struct PageRequest {
        QString appLanguage;
        QString businessType;
        QByteArray photo;
        QString fileName;
        QString instructions;
        QString token;
    };

    struct Setup {
        ProductBloc& products;  // all outlive the page
        BusinessProfileSettings& profile;
        std::function<QCoro::Task<QList<MenuScanItem>>(PageRequest)> readPage;
        std::function<QString()> apiToken;  // empty when no one is signed in
        ImagePickerFactory makePicker;
        TimerSource& timers;
        PageNavigation navigation;
    };

    static constexpr int kMaxPages = 6;
    static constexpr int kMaxPhotoSide = 2400;
    static constexpr int kPhotoQuality = 92;
    static constexpr int kReadyPauseMs = 720;

    explicit MenuScanPage(Setup setup, QWidget* parent = nullptr);
    ~MenuScanPage() override;
    Q_DISABLE_COPY_MOVE(MenuScanPage)

    // Reads up to six photos, one request at a time.
    QCoro::Task<> scanPages(QStringList photos);
    // Abandons the running scan: its reply is dropped when it comes, the rows stay.
    void cancelScan();
    void save();
    // False while a scan or save runs or the overlay shows; a back press during a reading
    // cancels the scan instead of leaving.
    bool allowsBack();

    const QList<MenuScanDraftRow>& rows() const { return m_rows; }
    AiScanOverlay* overlay() const { return m_overlay; }

private:
    void pick();
    void pickFrom(ImageSource source);
    bool menuMode() const;
    QString typeLabel() const;
    void setBusy(bool busy, std::optional<QString> status = std::nullopt);
    void showOverlay(bool shown);
    void refreshOverlay();
    void refreshHeader();
    void rebuildRows();
    bool isCurrent(int generation) const { return m_generation == generation; }

    Setup m_setup;
    std::unique_ptr<ImagePicker> m_picker;
    bool m_busy = false;
    std::optional<QString> m_status;
    QList<MenuScanDraftRow> m_rows;
    std::optional<QByteArray> m_preview;
    bool m_done = false;
    int m_generation = 0;
    int m_pageIndex = 1;
    int m_pageCount = 1;
    QString m_instructions;

    ChoicePageBar* m_bar = nullptr;
    QPushButton* m_pickButton = nullptr;
    QLabel* m_selectedLine = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rowColumn = nullptr;
    QWidget* m_bottomBar = nullptr;
    PrimaryButton* m_saveButton = nullptr;
    AiScanOverlay* m_overlay = nullptr;
};

}  // namespace morvane
