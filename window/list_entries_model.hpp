#pragma once

#include "behaviour/list_window.hpp"

#include <QAbstractTableModel>
#include <QIcon>
#include <cstddef>

// The rows of a list's check, as the list window's behaviour holds them: the entry's name and
// its result. What a row costs is its name and its state; the pictures are one a result kind,
// shared by every row.
class ListEntriesModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    ListEntriesModel(const behaviour::ListWindow& rows, QObject* parent);

    // The behaviour's rows are new.
    void Reset();
    // A batch of news from the check: one change of the view for all of them.
    void RowsChanged(std::size_t first, std::size_t last);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const behaviour::ListWindow& rows_;
    QIcon match_, mismatch_;
};
