#pragma once

#include "behaviour/list_creation_window.hpp"

#include <QAbstractTableModel>
#include <cstddef>

// The rows of a list being made, as the creation window's behaviour holds them: the file's name
// as the list writes it, and its state. Nothing is copied: each cell is asked of the behaviour.
class ListCreationModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    ListCreationModel(const behaviour::ListCreationWindow& rows, QObject* parent);

    // The behaviour's rows are new.
    void Reset();
    // A batch of news from the creation: one change of the view for all of them.
    void RowsChanged(std::size_t first, std::size_t last);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const behaviour::ListCreationWindow& rows_;
};
