// A full page that asks where a photo should come from. The caller places it and takes it away
// when it finishes.
#pragma once

#include <QWidget>

namespace morvane {

class ImageSourcePage final : public QWidget {
    Q_OBJECT

public:
    enum class Choice { none, camera, gallery, remove };
    Q_ENUM(Choice)

    // The remove choice shows only when removing is offered and there is a photo now; the camera
    // only where there is one to take a photo with.
    ImageSourcePage(const QString& galleryLabel, bool offerRemove, bool hasPhoto, bool offerCamera = true,
                    QWidget* parent = nullptr);

signals:
    // none for the back chevron. Sent once.
    void finished(morvane::ImageSourcePage::Choice choice);

private:
    void finish(Choice choice);

    bool m_finished = false;
};

}  // namespace morvane
