/*
 * Feeds the table of a list's check: names in the first column, results in the second, with a
 * picture for a match or a mismatch. Texts and states are read from the behaviour at each request,
 * so a change shows once Reset or RowsChanged has been called.
 */
#include "window/list_entries_model.hpp"

#include "behaviour/list_texts.hpp"

#include <QTextDocument>

namespace {

QString Q(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

// Shown as it is: no name and no system text is ever taken for markup.
QString PlainTip(const QString& text) {
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}

} // namespace

// The pictures are loaded once here, from the program's resources, and handed out again for each
// row.
ListEntriesModel::ListEntriesModel(const behaviour::ListWindow& rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), match_(QStringLiteral(":/match.png")),
      mismatch_(QStringLiteral(":/no_match.png")) {}

void ListEntriesModel::Reset() {
    beginResetModel();
    endResetModel();
}

void ListEntriesModel::RowsChanged(std::size_t first, std::size_t last) {
    // Rows first to last, both included; the names stay as they are, so their column is left out.
    emit dataChanged(index(int(first), 1), index(int(last), 1));
}

int ListEntriesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.states().size());
}

int ListEntriesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ListEntriesModel::data(const QModelIndex& index, int role) const {
    // Guards the lookup in states() below, which does no bounds check of its own.
    if (!index.isValid() || std::size_t(index.row()) >= rows_.states().size())
        return {};
    const std::size_t row = std::size_t(index.row());
    if (index.column() == 0) {
        if (role == Qt::DisplayRole)
            return Q(rows_.NameText(row));
        if (role == Qt::ToolTipRole)
            return PlainTip(Q(rows_.NameText(row)));
        return {};
    }
    const digest::EntryState& state = rows_.states()[row];
    switch (role) {
    case Qt::DisplayRole:
        return Q(rows_.ResultText(row));
    case Qt::DecorationRole:
        // An outcome other than these two gets no picture and is told by its text alone.
        if (state.outcome == digest::EntryOutcome::Match)
            return match_;
        if (state.outcome == digest::EntryOutcome::Mismatch)
            return mismatch_;
        return {};
    case Qt::ToolTipRole:
        // The tip repeats the whole result of an unreadable file, which a narrow column may cut;
        // other results have no tip.
        if (state.outcome == digest::EntryOutcome::Unreadable)
            return PlainTip(Q(rows_.ResultText(row)));
        return {};
    default:
        return {};
    }
}

QVariant ListEntriesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    namespace words = behaviour::list_texts;
    return Q(section == 0 ? words::kFileHeader : words::kResultHeader);
}
