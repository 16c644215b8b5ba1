/*
 * Gives the table view its two columns, name and state, by asking the creation's behaviour for
 * each cell when it is drawn. The model holds no rows, so the behaviour must announce its changes
 * through Reset and RowsChanged, or the view keeps showing old text and an old row count.
 */
#include "window/list_creation_model.hpp"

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

ListCreationModel::ListCreationModel(const behaviour::ListCreationWindow& rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows) {}

void ListCreationModel::Reset() {
    // Nothing happens between the two calls because the rows live elsewhere; the pair makes the
    // view drop what it knew and ask again.
    beginResetModel();
    endResetModel();
}

void ListCreationModel::RowsChanged(std::size_t first, std::size_t last) {
    // Both ends are included, and only the state column is redrawn.
    emit dataChanged(index(int(first), 1), index(int(last), 1));
}

int ListCreationModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(rows_.rowCount());
}

int ListCreationModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ListCreationModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || std::size_t(index.row()) >= rows_.rowCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const std::size_t row = std::size_t(index.row());
    const QString text = Q(index.column() == 0 ? rows_.NameText(row) : rows_.StateText(row));
    return role == Qt::DisplayRole ? QVariant(text) : QVariant(PlainTip(text));
}

QVariant ListCreationModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    namespace words = behaviour::creation_words;
    return Q(section == 0 ? words::kFileHeader : words::kStateHeader);
}
