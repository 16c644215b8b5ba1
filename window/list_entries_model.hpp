#pragma once

#include "digest/checksum_files.hpp"
#include "digest/entry_state.hpp"

#include <QAbstractTableModel>
#include <QIcon>
#include <memory>
#include <utility>
#include <vector>

// The rows of a list's check: the entry's name and its result. What a row costs is its name and
// its state; the pictures are one a result kind, shared by every row.
class ListEntriesModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit ListEntriesModel(QObject* parent);

    void SetEntries(std::shared_ptr<const std::vector<digest::ListEntry>> entries);
    // A batch of news from the check: one change of the view for all of them.
    void Update(std::vector<std::pair<std::size_t, digest::EntryState>> changes);
    // The rows not finished are cancelled.
    void CancelUnfinished();

    const std::vector<digest::ListEntry>& entries() const { return *entries_; }
    const std::vector<digest::EntryState>& states() const { return states_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::shared_ptr<const std::vector<digest::ListEntry>> entries_;
    std::vector<digest::EntryState> states_;
    QIcon match_, mismatch_;
};
