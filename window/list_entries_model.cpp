#include "window/list_entries_model.hpp"

#include "digest/list_report.hpp"

#include <QTextDocument>
#include <algorithm>

namespace {

QString Q(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

// Shown as it is: no name and no system text is ever taken for markup.
QString PlainTip(const QString& text) {
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}

} // namespace

ListEntriesModel::ListEntriesModel(QObject* parent)
    : QAbstractTableModel(parent),
      entries_(std::make_shared<const std::vector<digest::ListEntry>>()),
      match_(QStringLiteral(":/match.png")), mismatch_(QStringLiteral(":/no_match.png")) {}

void ListEntriesModel::SetEntries(std::shared_ptr<const std::vector<digest::ListEntry>> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    states_.assign(entries_->size(), digest::EntryState{});
    endResetModel();
}

void ListEntriesModel::Update(std::vector<std::pair<std::size_t, digest::EntryState>> changes) {
    std::size_t first = states_.size(), last = 0;
    for (auto& [row, state] : changes) {
        if (row >= states_.size())
            continue;
        states_[row] = std::move(state);
        first = std::min(first, row);
        last = std::max(last, row);
    }
    if (first <= last)
        emit dataChanged(index(int(first), 1), index(int(last), 1));
}

void ListEntriesModel::CancelUnfinished() {
    std::vector<std::pair<std::size_t, digest::EntryState>> changes;
    for (std::size_t row = 0; row < states_.size(); ++row) {
        const digest::EntryOutcome outcome = states_[row].outcome;
        if (outcome == digest::EntryOutcome::Waiting || outcome == digest::EntryOutcome::Reading)
            changes.emplace_back(row, digest::EntryState{digest::EntryOutcome::Cancelled, {}});
    }
    Update(std::move(changes));
}

int ListEntriesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(states_.size());
}

int ListEntriesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ListEntriesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || std::size_t(index.row()) >= states_.size())
        return {};
    const std::size_t row = std::size_t(index.row());
    if (index.column() == 0) {
        if (role == Qt::DisplayRole)
            return Q((*entries_)[row].name);
        if (role == Qt::ToolTipRole)
            return PlainTip(Q((*entries_)[row].name));
        return {};
    }
    const digest::EntryState& state = states_[row];
    switch (role) {
    case Qt::DisplayRole:
        return Q(digest::list_report::ResultText(state));
    case Qt::DecorationRole:
        if (state.outcome == digest::EntryOutcome::Match)
            return match_;
        if (state.outcome == digest::EntryOutcome::Mismatch)
            return mismatch_;
        return {};
    case Qt::ToolTipRole:
        if (state.outcome == digest::EntryOutcome::Unreadable)
            return PlainTip(Q(digest::list_report::ResultText(state)));
        return {};
    default:
        return {};
    }
}

QVariant ListEntriesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return Q(section == 0 ? digest::list_report::kFileHeader : digest::list_report::kResultHeader);
}
