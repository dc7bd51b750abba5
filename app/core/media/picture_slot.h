// One picture that a form names, between picking it and saving the record that names it.
#pragma once

#include <QString>

namespace morvane {

// The file a saved record names is deleted only after a record that no longer names it has been
// saved: a save that fails would otherwise leave the stored record pointing at a deleted file.
// A picture that was picked but never saved is named by nothing, so it goes as soon as another
// pick, a removal or the form's end replaces it.
class PictureSlot final {
public:
    // What the form shows and would save; empty for no picture.
    const QString& path() const { return m_path; }

    // The stored record names `path` and the form shows it (a fill from a load or after a save).
    void reset(const QString& path);
    // The stored record now names `path`; the form keeps what it shows (a reload that does not
    // overwrite the user's edits).
    void setStored(const QString& path);
    // A newly stored picture takes the place of the one shown; empty removes the picture.
    void replace(const QString& path);
    // The record naming `path()` has been saved: the file the stored record named before, when
    // it is another one, is deleted.
    void commit();
    // The form goes without saving: an unsaved pick is deleted, and the stored picture shows again.
    void discard();

private:
    void deleteUnsaved();

    QString m_path;    // shown in the form
    QString m_stored;  // named by the stored record
};

}  // namespace morvane
