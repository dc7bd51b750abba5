// The picture sheet of the label editor: a photo from a file or the camera, or one of sixteen
// icons.
#pragma once

#include <QString>

#include "core/widgets/modal_overlay.h"

namespace morvane {

class LabelPictureSheet final : public ModalOverlay {
    Q_OBJECT

public:
    explicit LabelPictureSheet(QWidget* host);

signals:
    // Once, as it closes: "photo", "camera", an icon's content ("icon:e838"), or empty when it
    // was dismissed.
    void chosen(const QString& choice);

protected:
    void dismissed() override { choose(QString()); }

private:
    void choose(const QString& choice);
};

}  // namespace morvane
