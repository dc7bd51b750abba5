// The shop's saved labels, one JSON list under "label_print_templates_v1" of the box "settings",
// and the merge of the admin's templates from each sync pull.
#pragma once

#include <QString>

#include <vector>

#include "core/sync/sync_sections.h"
#include "features/label_print/domain/label_print_template.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// Every operation reads the whole list, changes a copy and writes it back in one put; there is
// no cache. Nothing is written while the box is closed. A stored list that does not read is
// never written over unseen: its value is first kept under "label_print_templates_v1_unreadable"
// (and logged), so one damaged list cannot cost the shop every saved label. Box write errors
// (stowbox::StowboxError) reach the caller.
class LabelPrintStore final : public LabelTemplateSync {
public:
    explicit LabelPrintStore(stowbox::Box<stowbox::Value> settings);
    LabelPrintStore(const LabelPrintStore&) = delete;
    LabelPrintStore& operator=(const LabelPrintStore&) = delete;

    // Newest additions first; empty when nothing is stored or the list does not read.
    std::vector<LabelPrintTemplate> load() const;
    void saveAll(const std::vector<LabelPrintTemplate>& templates);
    // Replaces the template of its id in place, or adds it first.
    void upsert(const LabelPrintTemplate& label);
    void remove(const QString& id);

    // The pull's "label_templates": merged by stamp (LabelAdminMerge); the list and then the
    // stamps under "label_admin_applied_ms_v1" are written only when something changed.
    void applyAdminPull(const SyncJson& templates) override;

private:
    void keepUnreadableList();

    stowbox::Box<stowbox::Value> m_settings;
};

}  // namespace morvane
