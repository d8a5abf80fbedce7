/*
 * Shows a dataset's records in a Qt tree view, flat or grouped by one field, and carries clicks,
 * keys and edits back to the dataset. The model holds no cell values: it asks the grid, which
 * reads the dataset by zero-based row, while RecNo counts from one. Dataset signals enter through
 * SetDataSource and either rebuild the grid, move rows in place or repaint single cells. User
 * input goes back through RowChosen and setData, and syncing_ keeps the grid's own moves of the
 * current index from counting as input. Columns are named either by visible place or by index
 * among them all, and these must not be mixed.
 */
#include "platform/ui/DBGrids.h"

#include <QApplication>
#include <QComboBox>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <map>

#include "platform/i18n/Translations.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"

namespace {
Qt::Alignment QtAlign(TAlignment a) {
  switch (a) {
    case TAlignment::taRightJustify: return Qt::AlignRight;
    case TAlignment::taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}
// An index's internal id tells its level: zero is a top-level row, and a record inside group g
// carries g + 1, so the id alone is enough to find the parent.
constexpr quintptr kTopLevel = 0;
}  // namespace

// ---------------------------------------------------------------- model

class GridModel : public QAbstractItemModel {
 public:
  explicit GridModel(TDBGrid* grid) : QAbstractItemModel(grid), grid_(grid) {}

  // Whatever replaces groups_ or columns_ must run inside `change`, between the two reset calls,
  // because indexes handed out before point into the old lists. The reset also makes the view
  // forget its current index and open branches, which Rebuild puts back.
  void Reset(const std::function<void()>& change) {
    beginResetModel();
    change();
    endResetModel();
  }
  void RepaintAll() {
    // An empty model has no valid corner indexes to report, so nothing is emitted for it.
    if (rowCount({}) > 0 && columnCount({}) > 0)
      emit dataChanged(index(0, 0, {}), index(rowCount({}) - 1, columnCount({}) - 1, {}));
    // In a grouped grid the range above covers the group rows only; updating the whole viewport
    // repaints the records beneath them too.
    if (grid_->view_) grid_->view_->viewport()->update();
  }
  // One cell at a time: the view repaints just that cell's place.
  void RepaintCell(int row, int column) {
    const QModelIndex idx = IndexOfRecord(row, column);
    if (idx.isValid()) emit dataChanged(idx, idx);
  }
  void RepaintRow(int row) {
    for (int c = 0; c < columnCount({}); ++c) RepaintCell(row, c);
  }
  // A refresh in place, told as the dataset makes it (ungrouped only).
  void BeginRemove(int first, int last) { beginRemoveRows({}, first, last); }
  // Must follow BeginRemove once the rows have really left the dataset, with no other model change
  // between the two calls.
  void EndRemove() { endRemoveRows(); }
  // Both ends are inclusive and are the numbers the new rows will have: first 3 and last 5
  // announce three rows. EndInsert must follow once they are there.
  void BeginInsert(int first, int last) { beginInsertRows({}, first, last); }
  void EndInsert() { endInsertRows(); }

  bool Grouped() const { return !grid_->groupField_.isEmpty(); }

  // The dataset row of an index; -1 for a group row.
  int RecordRow(const QModelIndex& idx) const {
    if (!idx.isValid()) return -1;
    if (!Grouped()) return idx.row();
    if (idx.internalId() == kTopLevel) return -1;
    // Ids count from one, so id 3 means groups_[2]. The index's own row is only the place within
    // that group; the dataset row is looked up in the group's list.
    const auto& g = grid_->groups_.at(size_t(idx.internalId() - 1));
    return g.rows.at(size_t(idx.row()));
  }

  // The reverse of RecordRow. Grouped, it searches the groups one after another: with groups
  // holding rows {0, 2} and {1, 3}, record 3 is found at place 1 of the second group and gets id
  // 2. A record in no group gives an invalid index.
  QModelIndex IndexOfRecord(int row, int column) const {
    if (row < 0) return {};
    if (!Grouped()) return row < rowCount({}) ? index(row, column, {}) : QModelIndex();
    for (size_t g = 0; g < grid_->groups_.size(); ++g) {
      const auto& rows = grid_->groups_[g].rows;
      const auto it = std::find(rows.begin(), rows.end(), row);
      if (it != rows.end()) return createIndex(int(it - rows.begin()), column, quintptr(g + 1));
    }
    return {};
  }

  QModelIndex index(int row, int column, const QModelIndex& parent) const override {
    // Only negative places are turned away; callers keep within rowCount and columnCount
    // themselves.
    if (row < 0 || column < 0) return {};
    if (!Grouped()) return parent.isValid() ? QModelIndex() : createIndex(row, column, kTopLevel);
    if (!parent.isValid()) return createIndex(row, column, kTopLevel);
    // The tree is two levels deep, so a record has no children.
    if (parent.internalId() != kTopLevel) return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
  }

  QModelIndex parent(const QModelIndex& child) const override {
    if (!child.isValid() || !Grouped() || child.internalId() == kTopLevel) return {};
    // Undoes what index() stored: id g + 1 leads back to top-level row g. Column 0 is used because
    // rowCount gives children to that column alone.
    return createIndex(int(child.internalId() - 1), 0, kTopLevel);
  }

  int rowCount(const QModelIndex& parent) const override {
    if (!Grouped()) return parent.isValid() ? 0 : grid_->RowCount();
    if (!parent.isValid()) return int(grid_->groups_.size());
    if (parent.internalId() != kTopLevel || parent.column() != 0) return 0;
    return int(grid_->groups_.at(size_t(parent.row())).rows.size());
  }

  // At least one column is reported even when none is visible; data() and headerData() find no
  // column for that place and return nothing.
  int columnCount(const QModelIndex&) const override { return std::max(1, int(grid_->VisibleColumns().size())); }

  // Group rows are answered here, with bold text in the first column; a record's cell goes on to
  // CellData with the column that stands at its place.
  QVariant data(const QModelIndex& idx, int role) const override {
    if (!idx.isValid()) return {};
    if (Grouped() && idx.internalId() == kTopLevel) {
      if (role == Qt::DisplayRole && idx.column() == 0) return grid_->GroupText(idx.row());
      if (role == Qt::FontRole) {
        QFont f = grid_->font();
        f.setBold(true);
        return f;
      }
      return {};
    }
    const auto cols = grid_->VisibleColumns();
    if (size_t(idx.column()) >= cols.size()) return {};
    return CellData(idx, cols[size_t(idx.column())], role);
  }

  // What data() gives for a record's cell, `col` being the column shown at
  // the index's place.
  QVariant CellData(const QModelIndex& idx, TColumn* col, int role) const {
    // CellsOfRow calls this directly with the column in hand, so the visible list is not built
    // again for each cell. Handing these two cases back to data() cannot loop, since data()
    // answers both before it would call here.
    if (!idx.isValid() || (Grouped() && idx.internalId() == kTopLevel)) return data(idx, role);
    const int row = RecordRow(idx);
    switch (role) {
      case Qt::DisplayRole:
      // A check box column gives no text, so the box stands alone. The editor starts from the same
      // text as is displayed, and RowText wants the index among all columns, not the visible
      // place.
      case Qt::EditRole: return col->CheckBox ? QVariant() : QVariant(grid_->RowText(row, col->Index()));
      case Qt::CheckStateRole: {
        if (!col->CheckBox) return {};
        bool on = false;
        // A check column without a field keeps its marks in the grid by bookmark, see SetChecked.
        // One with a field is on only when the field's text equals ValueChecked, so every other
        // value, a blank one included, shows as off.
        if (col->FieldName.isEmpty()) {
          on = grid_->Checked(grid_->BookmarkOfRow(row));
        } else {
          on = grid_->RowValue(row, col->FieldName).AsString() == col->ValueChecked;
        }
        return on ? Qt::Checked : Qt::Unchecked;
      }
      case Qt::TextAlignmentRole: {
        Qt::Alignment a = Qt::AlignLeft;
        // The column's own alignment comes first, then the field's horizontal alignment if it has
        // one; failing both, numbers go right and everything else left.
        if (col->AlignmentSet) a = QtAlign(col->Alignment);
        else if (TField* f = col->Field()) a = f->Alignment & Qt::AlignHorizontal_Mask ? f->Alignment & Qt::AlignHorizontal_Mask
                                                                                     : (f->IsNumeric() ? Qt::AlignRight : Qt::AlignLeft);
        return int(a | Qt::AlignVCenter);
      }
      case Qt::BackgroundRole:
      case Qt::ForegroundRole:
      case Qt::FontRole: {
        // The style is worked out afresh for each of the three roles, so OnDrawColumnCell can run
        // several times for one painted cell and should give the same answer each time.
        const TCellStyle s = grid_->CellStyle(row, col->Index());
        // clDefault becomes an empty value, which leaves the colour to the view.
        if (role == Qt::BackgroundRole) return s.Color == clDefault ? QVariant() : QVariant(ColorToQColor(s.Color));
        if (role == Qt::ForegroundRole)
          return s.FontColor == clDefault ? QVariant() : QVariant(ColorToQColor(s.FontColor));
        QFont f = grid_->font();
        f.setBold(s.Bold);
        return f;
      }
      default: return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const auto cols = grid_->VisibleColumns();
    // The cast turns a negative section into a huge number, so one comparison covers both ends.
    // The same test is used for column places throughout.
    if (size_t(section) >= cols.size()) return {};
    QString t = cols[size_t(section)]->TitleText();
    // The arrows only show the column's SortOrder; the model itself puts no rows in order.
    if (cols[size_t(section)]->SortOrder == TSortOrder::soAscending) t += QStringLiteral(" \u25B2");
    if (cols[size_t(section)]->SortOrder == TSortOrder::soDescending) t += QStringLiteral(" \u25BC");
    return t;
  }

  Qt::ItemFlags flags(const QModelIndex& idx) const override {
    if (!idx.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const auto cols = grid_->VisibleColumns();
    // Group rows, and a place without a column, can be selected but not edited.
    if (RecordRow(idx) < 0 || size_t(idx.column()) >= cols.size()) return f;
    TColumn* col = cols[size_t(idx.column())];
    TField* field = col->Field();
    // Check box cells are left out because ToggleCheck changes them. The field is tested before
    // DataSet() is used: Field() returns null when there is no dataset, so the last call has one
    // to work on.
    if ((grid_->options_ & dgEditing) && !(grid_->options_ & dgRowSelect) && !grid_->ReadOnly && !col->ReadOnly &&
        !col->CheckBox && field && !field->ReadOnly && grid_->DataSet()->CanModify())
      f |= Qt::ItemIsEditable;
    return f;
  }

  bool setData(const QModelIndex& idx, const QVariant& value, int role) override {
    if (role != Qt::EditRole) return false;
    const int row = RecordRow(idx);
    const auto cols = grid_->VisibleColumns();
    if (row < 0 || size_t(idx.column()) >= cols.size()) return false;
    TField* field = cols[size_t(idx.column())]->Field();
    TDataSet* ds = grid_->DataSet();
    if (!field || !ds) return false;
    return Application().RunEvent(grid_, [&] {
      // The record is made current first, as a field writes to the dataset's current record: row 4
      // of the model is RecNo 5.
      if (ds->RecNo() != row + 1) ds->SetRecNo(row + 1);
      // Edit is called only from browse state, so a dataset already editing or inserting goes on
      // with the change it has open.
      if (ds->State() == TDataSetState::dsBrowse) ds->Edit();
      field->SetText(value.toString());
    });
  }

 private:
  TDBGrid* grid_;
};

// A column with a pick list edits its cells with a drop-down of the list.
class PickListDelegate : public QStyledItemDelegate {
 public:
  explicit PickListDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& idx) const override {
    const QStringList list = PickList(idx);
    // A column with no pick list gets Qt's ordinary editor, and the two methods below tell the
    // cases apart by the editor's type.
    if (list.isEmpty()) return QStyledItemDelegate::createEditor(parent, option, idx);
    auto* combo = new QComboBox(parent);
    combo->addItems(list);
    return combo;
  }
  void setEditorData(QWidget* editor, const QModelIndex& idx) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      // A value that is not in the list gives -1, and the drop-down then opens with nothing
      // chosen.
      combo->setCurrentIndex(combo->findText(idx.data(Qt::EditRole).toString()));
      return;
    }
    QStyledItemDelegate::setEditorData(editor, idx);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& idx) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      // The chosen text goes through the model's setData, so it reaches the field by the same
      // steps as typed text.
      model->setData(idx, combo->currentText(), Qt::EditRole);
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, idx);
  }

 private:
  QStringList PickList(const QModelIndex& idx) const {
    const auto cols = grid_->VisibleColumns();
    return size_t(idx.column()) < cols.size() ? cols[size_t(idx.column())]->PickList : QStringList();
  }
  TDBGrid* grid_;
};

// The grid's view: a press is seen with its modifiers, also on the row that
// is already current (Qt reports no row change then).
class GridView : public QTreeView {
 public:
  explicit GridView(TDBGrid* grid) : QTreeView(grid), grid_(grid) {}
  // These two open the view's protected handlers to the grid. They name QTreeView explicitly
  // because a plain virtual call would land in the overrides below, which call the grid, which
  // calls here again.
  void BaseMousePress(QMouseEvent* e) { QTreeView::mousePressEvent(e); }
  void BaseKeyPress(QKeyEvent* e) { QTreeView::keyPressEvent(e); }

 protected:
  void mousePressEvent(QMouseEvent* e) override { grid_->ViewMousePress(e); }
  void keyPressEvent(QKeyEvent* e) override { grid_->ViewKeyPress(e); }
  // Every row of the grid is one line high (uniform rows, flat): a cell's new
  // value is painted in its place, never measured. The tree view would
  // measure the whole first row again for each of its cells that changed,
  // laying out every column's text, which after a box is most of a refresh's
  // painting. Ranges, and grouped grids' rows that hold others, go the tree
  // view's way.
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override {
    if (topLeft == bottomRight && uniformRowHeights() && !topLeft.parent().isValid() && grid_->groupField_.isEmpty()) {
      // Naming QAbstractItemView steps over QTreeView's own handler, which is the one that
      // measures.
      QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
      return;
    }
    QTreeView::dataChanged(topLeft, bottomRight, roles);
  }

 private:
  TDBGrid* grid_;
};

// ---------------------------------------------------------------- column

TField* TColumn::Field() const {
  // The field is looked up by name on every call and not kept, so closing or reopening the dataset
  // leaves no stale pointer in the column. Callers must be ready for null.
  TDataSet* ds = grid_->DataSet();
  if (!ds || !ds->Active() || FieldName.isEmpty()) return nullptr;
  return ds->FindField(FieldName);
}

// Counts hidden columns too: with A, a hidden B, and C, column C has index 2 but visible place 1.
// Gives -1 for a column the grid does not hold.
int TColumn::Index() const {
  for (int i = 0; i < grid_->ColumnCount(); ++i)
    if (grid_->Columns(i) == this) return i;
  return -1;
}

// Falls back from the column's own title to the field's label, then the field's name, and last to
// FieldName, which still works while the dataset is closed.
QString TColumn::TitleText() const {
  if (!Title.isEmpty()) return Title;
  if (TField* f = Field()) return f->DisplayLabel.isEmpty() ? f->FieldName() : f->DisplayLabel;
  return FieldName;
}

void TColumn::SetTitle(const QString& title) {
  Title = title;
  grid_->LayoutChanged();
}

// Goes through a full rebuild, which also resizes the header section. The sectionResized handler
// writes Width directly instead, since calling this there would rebuild the grid at each step of a
// drag.
void TColumn::SetWidth(int width) {
  Width = width;
  grid_->LayoutChanged();
}

bool TColumn::SetTextProperty(const QString& name, const QString& value) {
  if (name == QLatin1String("Title") || name == QLatin1String("Caption")) {
    SetTitle(value);
    return true;
  }
  return false;
}

// Gives the title as shown, so an untitled column answers with its field's label and not with an
// empty string.
QString TColumn::TextProperty(const QString& name) const {
  return name == QLatin1String("Title") || name == QLatin1String("Caption") ? TitleText() : QString();
}

// ---------------------------------------------------------------- bookmarks

bool TBookmarkList::Contains(TBookmark bm) const { return std::find(items_.begin(), items_.end(), bm) != items_.end(); }

bool TBookmarkList::CurrentRowSelected() const {
  TDataSet* ds = grid_->DataSet();
  return ds && ds->Active() && !ds->IsEmpty() && Contains(ds->GetBookmark());
}

// Keeps each bookmark at most once, in the order chosen. Negative bookmarks, which BookmarkOfRow
// returns when it has none, are ignored. Nothing is repainted here; that is left to the caller.
void TBookmarkList::Toggle(TBookmark bm, bool on) {
  if (bm < 0) return;
  const bool has = Contains(bm);
  if (on && !has) items_.push_back(bm);
  if (!on && has) items_.erase(std::remove(items_.begin(), items_.end(), bm), items_.end());
}

void TBookmarkList::SetCurrentRowSelected(bool on) {
  TDataSet* ds = grid_->DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty()) return;
  Toggle(ds->GetBookmark(), on);
  grid_->model_->RepaintAll();
}

void TBookmarkList::Clear() {
  if (items_.empty()) return;
  items_.clear();
  grid_->model_->RepaintAll();
}

void TBookmarkList::SelectAll() {
  items_.clear();
  // A row whose bookmark cannot be had comes back as -1 and is left out by Toggle.
  for (int row = 0; row < grid_->RowCount(); ++row) Toggle(grid_->BookmarkOfRow(row), true);
  grid_->model_->RepaintAll();
}

// Drops the bookmarks the dataset no longer accepts; without an open dataset that is all of them.
void TBookmarkList::Refresh() {
  TDataSet* ds = grid_->DataSet();
  items_.erase(std::remove_if(items_.begin(), items_.end(),
                              [ds](TBookmark bm) { return !ds || !ds->Active() || !ds->BookmarkValid(bm); }),
               items_.end());
  grid_->model_->RepaintAll();
}

// ---------------------------------------------------------------- grid

TDBGrid::TDBGrid(QWidget* parent, const QString& name) : TWinControl<QFrame>(parent), selected_(this) {
  setObjectName(name);
  // On a form that is already showing the grid is visible from its first
  // line, so changing the frame resizes it (and lays it out) before its parts
  // exist: Layout() waits for them.
  setFrameShape(QFrame::StyledPanel);
  view_ = new GridView(this);
  view_->setObjectName(name + QStringLiteral("_view"));
  model_ = new GridModel(this);
  view_->setModel(model_);
  view_->setItemDelegate(new PickListDelegate(this));
  view_->setRootIsDecorated(false);
  // GridView::dataChanged relies on this setting for its short way of painting a single cell.
  view_->setUniformRowHeights(true);
  view_->setAllColumnsShowFocus(false);
  // Qt's own selection is switched off because the grid keeps its selection as bookmarks and
  // CellStyle paints it; the view contributes only its current index.
  view_->setSelectionMode(QAbstractItemView::NoSelection);
  view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  view_->header()->setSectionsClickable(true);
  view_->header()->setSectionsMovable(false);
  view_->header()->setStretchLastSection(false);
  view_->setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  // Focus given to the grid goes to the view, which is why CellStyle asks the view about focus as
  // well.
  setFocusProxy(view_);
  bandHeader_ = new QWidget(this);
  bandHeader_->hide();
  footer_ = new QWidget(this);
  footer_->hide();

  connect(view_->header(), &QHeaderView::sectionClicked, this, [this](int section) { ClickTitle(section); });
  connect(view_->header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    const auto cols = VisibleColumns();
    // The width is stored so that the next Rebuild restores what the user dragged. Footer and band
    // labels are placed from the header's sections and have to follow.
    if (size_t(section) < cols.size()) cols[size_t(section)]->Width = size;
    UpdateFooter();
    UpdateBands();
  });
  connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& now, const QModelIndex& before) {
            // Moves the grid makes itself, in SyncCurrent, SetSelectedIndex and ClickCell, stop
            // here; otherwise they would be sent back to the dataset as the user's choice.
            if (syncing_) return;
            if (now.column() != before.column())
              Application().RunEvent(this, [this] {
                if (OnColEnter) OnColEnter(this);
              });
            // Landing on a group row gives -1 and leaves the dataset where it is; so does moving
            // sideways within a record. Within a press or key the modifiers saved from that event
            // are used, otherwise the keyboard's present state.
            const int row = model_->RecordRow(now);
            const int beforeRow = model_->RecordRow(before);
            if (row >= 0 && row != beforeRow)
              RowChosen(row, inInput_ ? inputMods_ : QApplication::keyboardModifiers(), inInput_ && inputByKey_);
          });
  connect(view_, &QTreeView::doubleClicked, this, [this] { RunUserEvent(OnDblClick); });
  connect(view_, &QTreeView::clicked, this, [this](const QModelIndex& idx) { CellClicked(idx); });
  // Children added to a visible widget stay hidden until shown.
  view_->show();
  resize(320, 120);
  Layout();
}

// The signals are cut before the members go. Qt would drop them by itself only in the base
// destructor, when the lists that the handlers use are already gone.
TDBGrid::~TDBGrid() {
  for (auto& c : connections_) QObject::disconnect(c);
}

void TDBGrid::SetDataSource(TDataSource* source) {
  // The old source is let go first, so a grid never listens to two sources. With a null source
  // only the rebuild at the end is left to do.
  for (auto& c : connections_) QObject::disconnect(c);
  connections_.clear();
  source_ = source;
  if (source) {
    connections_.push_back(connect(source, &TDataSource::dataSetChanged, this, [this] {
      // While BookmarkOfRow steps through the dataset, its signals are the grid's own doing and
      // must not rebuild or scroll anything.
      if (walking_) return;
      InvalidateBookmarks();
      Rebuild();
    }));
    connections_.push_back(connect(source, &TDataSource::stateChanged, this, [this] {
      if (walking_) return;
      InvalidateBookmarks();
      Rebuild();
    }));
    connections_.push_back(connect(source, &TDataSource::dataChanged, this, [this](TField*) {
      if (walking_) return;
      // In a grouped grid a changed value can put its record in another group, so the groups are
      // made again.
      if (!groupField_.isEmpty()) {
        Rebuild();
        return;
      }
      // The view follows the dataset's record first; then the cells that look different are
      // repainted, and the totals are worked out anew.
      SyncCurrent();
      RepaintCurrentChanges();
      UpdateFooter();
    }));
    // A refresh in place: rows leave and come as the dataset says, changed
    // cells are repainted; the grid is not built again. A grouped grid, or
    // one between BeginUpdate and EndUpdate, is built again at the end.
    auto inPlace = [this] { return !walking_ && updateCount_ == 0 && groupField_.isEmpty(); };
    connections_.push_back(connect(source, &TDataSource::rowsAboutToBeRemoved, this, [this, inPlace](int first, int last) {
      if (inPlace()) model_->BeginRemove(first, last);
    }));
    connections_.push_back(connect(source, &TDataSource::rowsRemoved, this, [this, inPlace](int first, int last) {
      // The same test guards the announcing and the finishing signal, so a grid that skipped the
      // start skips the end. Grouping and the update count must therefore not change between the
      // two.
      if (!inPlace()) return;
      model_->EndRemove();
      InvalidateBookmarks();
      TDataSet* ds = DataSet();
      // The list is cleaned directly because TBookmarkList::Refresh would also repaint the whole
      // grid, which the in-place way avoids.
      auto& items = selected_.items_;
      items.erase(std::remove_if(items.begin(), items.end(), [ds](TBookmark bm) { return !ds->BookmarkValid(bm); }),
                  items.end());
      // Keeps the remembered row on the same record: when rows 2 to 4 leave, a remembered row 7
      // becomes 4. If it was itself removed, -1 means there is nothing to compare next time.
      if (shownRow_ > last) shownRow_ -= last - first + 1;
      else if (shownRow_ >= first) shownRow_ = -1;
    }));
    connections_.push_back(connect(source, &TDataSource::rowsAboutToBeInserted, this, [this, inPlace](int first, int last) {
      if (inPlace()) model_->BeginInsert(first, last);
    }));
    connections_.push_back(connect(source, &TDataSource::rowsInserted, this, [this, inPlace](int first, int last) {
      if (!inPlace()) return;
      model_->EndInsert();
      InvalidateBookmarks();
      // A remembered row at or below the insertion point moves down: with rows 2 and 3 inserted, 5
      // becomes 7.
      if (shownRow_ >= first) shownRow_ += last - first + 1;
    }));
    connections_.push_back(connect(source, &TDataSource::rowChanged, this, [this, inPlace](int row, const QList<int>& fields) {
      if (!inPlace()) return;
      const auto cols = VisibleColumns();
      // `fields` holds field indexes while RepaintCell wants the visible place, so the columns are
      // walked and matched through their fields. Columns without a field are passed over.
      for (size_t c = 0; c < cols.size(); ++c) {
        TField* f = cols[c]->Field();
        // A calculated field may follow any other.
        if (f && (fields.contains(f->Index()) || f->Calculated())) model_->RepaintCell(row, int(c));
      }
    }));
  }
  Rebuild();
}

// Records how one row looks at this moment, one entry for each visible column, so that
// RepaintCurrentChanges can later tell which cells differ.
std::vector<TDBGrid::ShownCell> TDBGrid::CellsOfRow(int row) const {
  std::vector<ShownCell> cells;
  for (TColumn* col : VisibleColumns()) {
    // `cells` grows by one with each visible column, so its size is the visible place of the
    // column in hand.
    const QModelIndex idx = model_->IndexOfRecord(row, int(cells.size()));
    cells.push_back({model_->CellData(idx, col, Qt::DisplayRole).toString(),
                     model_->CellData(idx, col, Qt::CheckStateRole).toInt(), CellStyle(row, col->Index())});
  }
  return cells;
}

// Takes the picture of the dataset's current row that the next RepaintCurrentChanges compares
// against; with no current record the row is -1 and the picture empty.
void TDBGrid::RememberCurrent() {
  TDataSet* ds = DataSet();
  shownRow_ = ds && ds->Active() && !ds->IsEmpty() ? ds->RecNo() - 1 : -1;
  shownCells_ = shownRow_ >= 0 ? CellsOfRow(shownRow_) : std::vector<ShownCell>();
}

// On a move from row 3 to row 4, row 3 is compared with its remembered looks and only the
// differing cells are repainted, then row 4 is repainted whole and remembered in its place.
void TDBGrid::RepaintCurrentChanges() {
  TDataSet* ds = DataSet();
  const int row = ds && ds->Active() && !ds->IsEmpty() ? ds->RecNo() - 1 : -1;
  // The row that was current: the cells that look different now (its
  // values after a post or a cancel, its colours once it is not current).
  std::vector<ShownCell> now;
  if (shownRow_ >= 0 && shownRow_ < RowCount()) {
    now = CellsOfRow(shownRow_);
    for (size_t c = 0; c < now.size(); ++c) {
      // A cell beyond the remembered ones counts as changed, which covers a column that has become
      // visible since.
      const bool same = c < shownCells_.size() && now[c].text == shownCells_[c].text &&
                        now[c].check == shownCells_[c].check && now[c].style.Color == shownCells_[c].style.Color &&
                        now[c].style.FontColor == shownCells_[c].style.FontColor &&
                        now[c].style.Bold == shownCells_[c].style.Bold;
      if (!same) model_->RepaintCell(shownRow_, int(c));
    }
  }
  // The row that became current, whole.
  if (row >= 0 && row != shownRow_) model_->RepaintRow(row);
  // A row still current looks as just read.
  if (row >= 0 && row == shownRow_ && row < RowCount()) {
    shownCells_ = std::move(now);
    return;
  }
  RememberCurrent();
}

TColumn* TDBGrid::AddColumn(const QString& fieldName, const QString& title, int width) {
  // The first column added by hand ends the automatic mode and throws away the columns made from
  // the fields; later calls only append. Each call rebuilds the grid, so a series of them belongs
  // between BeginUpdate and EndUpdate.
  if (dynamicColumns_) {
    dynamicColumns_ = false;
    columns_.clear();
  }
  auto col = std::make_unique<TColumn>(this);
  col->FieldName = fieldName;
  col->Title = title;
  col->Width = width;
  columns_.push_back(std::move(col));
  LayoutChanged();
  // The grid owns the column. The pointer stays good while further columns are added, until the
  // column list is cleared.
  return columns_.back().get();
}

TColumn* TDBGrid::ColumnByField(const QString& fieldName) const {
  for (const auto& c : columns_)
    if (c->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return c.get();
  return nullptr;
}

// Returns to the automatic mode: the rebuild then makes columns from the dataset's fields again.
void TDBGrid::ClearColumns() {
  columns_.clear();
  dynamicColumns_ = true;
  LayoutChanged();
}

void TDBGrid::AddFieldColumns() {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return;
  for (int i = 0; i < ds->FieldCount(); ++i) {
    TField* f = ds->Fields(i);
    // A display width of 10 gives 10 * 7 + 8 = 78; one of 4 would give 36 and is raised to 40. The
    // empty title lets TitleText show the field's label.
    if (f->Visible) AddColumn(f->FieldName(), QString(), std::max(40, f->EffectiveDisplayWidth() * 7 + 8));
  }
}

// Makes one column for each field, hidden ones included, since VisibleColumns filters those.
// Rebuild calls it inside the model reset because it replaces columns_.
void TDBGrid::MakeFieldColumns() {
  TDataSet* ds = DataSet();
  QStringList names;
  if (ds && ds->Active()) names = ds->FieldNames();
  QStringList current;
  for (const auto& c : columns_) current << c->FieldName;
  // The same names in the same order keep the existing columns, and with them the widths the user
  // has set.
  if (names == current) return;
  columns_.clear();
  // `names` has entries only if the dataset is open, so `ds` is not null inside this loop.
  for (const QString& n : names) {
    auto col = std::make_unique<TColumn>(this);
    col->FieldName = n;
    col->Width = std::max(40, ds->FieldByName(n)->EffectiveDisplayWidth() * 7 + 8);
    columns_.push_back(std::move(col));
  }
}

void TDBGrid::LayoutChanged() { Rebuild(); }

void TDBGrid::SetOptions(TGridOptions options) {
  options_ = options;
  view_->header()->setVisible(options & dgTitles);
  view_->header()->setSectionResizeMode((options & dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
  // Row selection and focus marks depend on the options, here and in CellStyle, so every cell is
  // repainted afterwards.
  view_->setAllColumnsShowFocus(options & dgRowSelect);
  model_->RepaintAll();
}

// This order defines the visible place used by the model, header, footer and bands. The list is
// made anew on each call, and its pointers must not be kept past a change of columns_.
std::vector<TColumn*> TDBGrid::VisibleColumns() const {
  std::vector<TColumn*> out;
  for (const auto& c : columns_) {
    if (dynamicColumns_) {
      TField* f = c->Field();
      if (f && !f->Visible) continue;
    }
    // A Band outside the list of bands counts as no band, so such a column is shown; one in a
    // hidden band is hidden with it.
    if (c->Visible && (c->Band < 0 || c->Band >= int(bands_.size()) || bands_[size_t(c->Band)].Visible))
      out.push_back(c.get());
  }
  return out;
}

int TDBGrid::RowCount() const {
  TDataSet* ds = DataSet();
  return ds && ds->Active() ? ds->RecordCount() : 0;
}

Variant TDBGrid::RowValue(int row, const QString& fieldName) const {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return Variant::Null();
  TField* f = ds->FindField(fieldName);
  return f ? ds->ValueAt(row, f->Index()) : Variant::Null();
}

// Takes the index among all columns. The column's DisplayFormat applies to numbers and dates;
// other types, and columns without a format, show the dataset's own display text.
QString TDBGrid::RowText(int row, int columnIndex) const {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || columnIndex < 0 || columnIndex >= ColumnCount()) return {};
  TColumn* col = Columns(columnIndex);
  TField* f = col->Field();
  if (!f) return {};
  if (col->DisplayFormat.isEmpty()) return ds->DisplayTextAt(row, f->Index());
  const Variant v = ds->ValueAt(row, f->Index());
  // A null value stays blank and is not formatted as if it were zero.
  if (v.IsClear()) return {};
  if (f->IsNumeric()) return FormatFloat(col->DisplayFormat, v.AsDouble());
  if (IsDateTimeType(f->DataType())) return FormatDateTime(col->DisplayFormat, v.AsDateTime());
  return ds->DisplayTextAt(row, f->Index());
}

bool TDBGrid::RowSelected(int row) const {
  // With nothing selected the answer comes without asking for a bookmark, which could mean a walk
  // through the whole dataset in the middle of painting.
  if (selected_.items_.empty()) return false;
  return selected_.Contains(BookmarkOfRow(row));
}

// Builds the style in layers: the column's colours, then the highlight, then OnDrawColumnCell,
// which comes last and so can override both.
TCellStyle TDBGrid::CellStyle(int row, int columnIndex) const {
  TCellStyle style;
  if (columnIndex < 0 || columnIndex >= ColumnCount()) return style;
  TColumn* col = Columns(columnIndex);
  style.Color = col->Color;
  style.FontColor = col->FontColor;
  TDataSet* ds = DataSet();
  TGridDrawState state;
  state.current = ds && ds->Active() && ds->RecNo() == row + 1;
  state.focused = view_->hasFocus() || Focused();
  // With multiple selection only the bookmarked rows are highlighted, and being current is not
  // enough. Without it the current row is highlighted when whole rows are selected, when the
  // selection is to show always, or when the grid has focus.
  state.selected = (options_ & dgMultiSelect) ? RowSelected(row)
                                              : state.current && ((options_ & dgRowSelect) ||
                                                                  (options_ & dgAlwaysShowSelection) || state.focused);
  if (state.selected) {
    style.Color = clHighlight;
    style.FontColor = clHighlightText;
  }
  if (OnDrawColumnCell) {
    try {
      OnDrawColumnCell(const_cast<TDBGrid*>(this), row, *col, state, style);
    } catch (...) {
      // A painting hook that fails paints the cell as it stands.
    }
  }
  return style;
}

// Returns -1 when there is no such row or its bookmark cannot be had now. The first request for a
// row other than the current one may walk the dataset, and later ones use the stored list until it
// is invalidated or the record count changes.
TBookmark TDBGrid::BookmarkOfRow(int row) const {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || row < 0 || row >= ds->RecordCount()) return -1;
  // The current record answers directly, which also works while it is being edited, when no walk
  // is allowed.
  if (ds->RecNo() == row + 1) return ds->GetBookmark();
  if (!rowBookmarksValid_ || rowBookmarks_.size() != size_t(ds->RecordCount())) {
    // The dataset has no way to name another row's bookmark: walk it once with
    // its controls disabled (its scroll events run, as a grid's walk does).
    if (ds->State() != TDataSetState::dsBrowse) return -1;
    // Set before the dataset is moved, so that the handlers in SetDataSource ignore all that the
    // walk sets off.
    walking_ = true;
    rowBookmarks_.clear();
    const TBookmark saved = ds->GetBookmark();
    ds->DisableControls();
    try {
      ds->First();
      while (!ds->Eof()) {
        rowBookmarks_.push_back(ds->GetBookmark());
        ds->Next();
      }
      // Puts the dataset back on the record it was on before the walk; an empty dataset may have
      // none to return to.
      if (saved >= 0) ds->GotoBookmark(saved);
    } catch (...) {
      // Both are put back before the error goes on: with walking_ left set, the grid would ignore
      // its source from then on.
      ds->EnableControls();
      walking_ = false;
      throw;
    }
    // Comes before walking_ is cleared, so that whatever the dataset signals at this point is
    // still ignored.
    ds->EnableControls();
    walking_ = false;
    rowBookmarksValid_ = true;
  }
  return size_t(row) < rowBookmarks_.size() ? rowBookmarks_[size_t(row)] : -1;
}

// Serves check columns without a field. The marks belong to bookmarks and not to row numbers, and
// they are separate from the selection.
void TDBGrid::SetChecked(TBookmark bm, bool on) {
  if (bm < 0) return;
  if (on) checked_.insert(bm);
  else checked_.erase(bm);
  model_->RepaintAll();
}

// Works on the dataset's current record, so the caller has to make the clicked row current first.
// Read-only columns and grids are left as they are.
void TDBGrid::ToggleCheck(int columnIndex) {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty() || columnIndex < 0 || columnIndex >= ColumnCount()) return;
  TColumn* col = Columns(columnIndex);
  if (!col->CheckBox || col->ReadOnly || ReadOnly) return;
  if (col->FieldName.isEmpty()) {
    const TBookmark bm = ds->GetBookmark();
    SetChecked(bm, !Checked(bm));
    return;
  }
  TField* f = col->Field();
  if (!f) return;
  // Only ValueChecked counts as on: with "1" and "0" as the two values, "1" becomes "0", while a
  // blank or any other text becomes "1".
  const bool on = f->AsString() == col->ValueChecked;
  // A LocalOnly field is written without putting the dataset into edit state.
  if (!f->LocalOnly && ds->State() == TDataSetState::dsBrowse) ds->Edit();
  f->SetAsString(on ? col->ValueUnchecked : col->ValueChecked);
  model_->RepaintAll();
}

// Gives a visible place, not a column index, and 0 when the view has no current cell.
int TDBGrid::SelectedIndex() const {
  const QModelIndex c = view_->currentIndex();
  return c.isValid() ? c.column() : 0;
}

void TDBGrid::SetSelectedIndex(int index) {
  const int n = int(VisibleColumns().size());
  if (n == 0) return;
  // Out-of-range places are pulled in and not refused: with three visible columns, 7 becomes 2.
  index = std::clamp(index, 0, n - 1);
  TDataSet* ds = DataSet();
  const int row = ds && ds->Active() ? ds->RecNo() - 1 : -1;
  QModelIndex target = model_->IndexOfRecord(row, index);
  if (!target.isValid()) return;
  const int before = SelectedIndex();
  syncing_ = true;
  view_->setCurrentIndex(target);
  syncing_ = false;
  // With syncing_ set the currentChanged handler stayed silent, so the event is raised here, and
  // only if the column really changed.
  if (before != index && OnColEnter) OnColEnter(this);
}

TColumn* TDBGrid::SelectedColumn() const {
  const auto cols = VisibleColumns();
  const int i = SelectedIndex();
  return size_t(i) < cols.size() ? cols[size_t(i)] : nullptr;
}

TField* TDBGrid::SelectedField() const {
  TColumn* c = SelectedColumn();
  return c ? c->Field() : nullptr;
}

bool TDBGrid::AdvanceColumn() {
  const int n = int(VisibleColumns().size());
  if (n == 0) return true;
  // Wraps round within the same record: with three columns, place 2 is followed by 0.
  SetSelectedIndex((SelectedIndex() + 1) % n);
  return true;
}

void TDBGrid::RowChosen(int row, Qt::KeyboardModifiers mods, bool byKey) {
  // ViewMousePress compares this count before and after a press to learn whether the press has
  // already chosen a row.
  ++chosenCount_;
  Application().RunEvent(this, [&] {
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) return;
    // Taken before the dataset moves, as a first Shift choice uses the record left behind as its
    // anchor.
    const TBookmark previous = ds->IsEmpty() ? -1 : ds->GetBookmark();
    if (ds->RecNo() != row + 1) ds->SetRecNo(row + 1);
    if (ds->RecNo() != row + 1) return;  // a scroll handler refused the move
    if (!(options_ & dgMultiSelect)) return;
    const TBookmark bm = ds->GetBookmark();
    if (mods & Qt::ShiftModifier) {
      // The range runs from the row last chosen without Shift.
      if (anchor_ < 0 || !ds->BookmarkValid(anchor_)) anchor_ = previous >= 0 ? previous : bm;
      // If the anchor's row is not found, the range shrinks to the chosen row alone.
      int from = row;
      for (int r = 0; r < RowCount(); ++r)
        if (BookmarkOfRow(r) == anchor_) from = r;
      selected_.items_.clear();
      for (int r = std::min(from, row); r <= std::max(from, row); ++r) selected_.Toggle(BookmarkOfRow(r), true);
      // Leaves anchor_ as it was, so a second Shift choice runs from the same start: with the
      // anchor on row 2, choosing row 5 selects 2 to 5, and then row 1 selects 1 to 2.
      return;
    }
    if (mods & Qt::ControlModifier) {
      // Ctrl with an arrow moves the current row only.
      if (!byKey) selected_.Toggle(bm, !selected_.Contains(bm));
    } else {
      // A plain choice replaces the whole selection with this one row.
      selected_.items_.clear();
      selected_.Toggle(bm, true);
    }
    anchor_ = bm;
  });
  // Runs also when the move was refused: SyncCurrent then takes the view back to the record the
  // dataset is really on.
  model_->RepaintAll();
  SyncCurrent();
}

void TDBGrid::ViewMousePress(QMouseEvent* e) {
  auto* view = static_cast<GridView*>(view_);
  const QModelIndex idx = view_->indexAt(e->position().toPoint());
  // A group row, empty space or another button gives -1, which rules out the extra choice at the
  // end.
  const int row = e->button() == Qt::LeftButton ? model_->RecordRow(idx) : -1;
  const int chosen = chosenCount_;
  // The base handler changes the current index, and the currentChanged handler reads these three
  // fields while that happens; so they are set before the call and inInput_ is cleared after it.
  inInput_ = true;
  inputByKey_ = false;
  inputMods_ = e->modifiers();
  view->BaseMousePress(e);
  inInput_ = false;
  // A click on the row that was already current still chooses it.
  if (row >= 0 && chosenCount_ == chosen && (options_ & dgMultiSelect) && view_->currentIndex().isValid() &&
      model_->RecordRow(view_->currentIndex()) == row)
    RowChosen(row, e->modifiers());
}

void TDBGrid::ViewKeyPress(QKeyEvent* e) {
  auto* view = static_cast<GridView*>(view_);
  inInput_ = true;
  // Lets RowChosen tell Ctrl with an arrow, which leaves the selection alone, from a Ctrl click,
  // which toggles the row.
  inputByKey_ = true;
  inputMods_ = e->modifiers();
  view->BaseKeyPress(e);
  inInput_ = false;
}

// The rectangle is in the coordinates of the view's viewport; a record without an index gives an
// empty one.
QRect TDBGrid::CellRect(int row, int visibleColumn) const {
  const QModelIndex idx = model_->IndexOfRecord(row, visibleColumn);
  return idx.isValid() ? view_->visualRect(idx) : QRect();
}

// Qt reports a click on release, after the press has made the row current, so ToggleCheck changes
// the record that was clicked. Group rows are ignored.
void TDBGrid::CellClicked(const QModelIndex& idx) {
  const int row = model_->RecordRow(idx);
  if (row < 0) return;
  const auto cols = VisibleColumns();
  if (size_t(idx.column()) >= cols.size()) return;
  TColumn* col = cols[size_t(idx.column())];
  Application().RunEvent(this, [&] {
    if (col->CheckBox) ToggleCheck(col->Index());
    if (OnCellClick) OnCellClick(this, col);
  });
}

void TDBGrid::ClickCell(int row, int visibleColumn, Qt::KeyboardModifiers mods) {
  const QModelIndex idx = model_->IndexOfRecord(row, visibleColumn);
  if (!idx.isValid()) return;
  // Silences the currentChanged handler, so the row is chosen exactly once, below, with the
  // modifiers passed in and not those of the real keyboard.
  syncing_ = true;
  view_->setCurrentIndex(idx);
  syncing_ = false;
  RowChosen(row, mods);
  CellClicked(idx);
}

void TDBGrid::ClickTitle(int visibleColumn) {
  const auto cols = VisibleColumns();
  if (size_t(visibleColumn) >= cols.size()) return;
  TColumn* col = cols[size_t(visibleColumn)];
  Application().RunEvent(this, [&] {
    if (OnTitleClick) OnTitleClick(this, col);
  });
}

void TDBGrid::KeyDown(Word& key, TShiftState shift) {
  // The base runs first and may change the key; the tests below look at what it leaves. Setting
  // the key to 0 marks it as used.
  TControl::KeyDown(key, shift);
  if (key == Word('A') && (shift & ssCtrl) && !(shift & (ssAlt | ssShift)) && (options_ & dgMultiSelect)) {
    selected_.SelectAll();
    key = 0;
  }
}

void TDBGrid::KeyPress(QChar& key) {
  TControl::KeyPress(key);
  if (key != QLatin1Char(' ')) return;
  // Space toggles the box when the selected column has one; otherwise, with multiple selection, it
  // toggles the current record and makes it the anchor for a later Shift choice.
  if (TColumn* c = SelectedColumn(); c && c->CheckBox) {
    ToggleCheck(c->Index());
    key = QChar();
  } else if (options_ & dgMultiSelect) {
    TDataSet* ds = DataSet();
    if (ds && ds->Active() && !ds->IsEmpty()) {
      const TBookmark bm = ds->GetBookmark();
      selected_.Toggle(bm, !selected_.Contains(bm));
      anchor_ = bm;
      model_->RepaintAll();
    }
    key = QChar();
  }
}

// Moves the view to the dataset's record, never the other way, and keeps the selected column,
// clamped in case there are now fewer of them.
void TDBGrid::SyncCurrent() {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty()) return;
  const int col = std::clamp(SelectedIndex(), 0, std::max(0, int(VisibleColumns().size()) - 1));
  const QModelIndex target = model_->IndexOfRecord(ds->RecNo() - 1, col);
  // When the view is already there nothing is touched, so a mere change of data does not scroll
  // it.
  if (!target.isValid() || target == view_->currentIndex()) return;
  syncing_ = true;
  view_->setCurrentIndex(target);
  view_->scrollTo(target);
  syncing_ = false;
}

void TDBGrid::Regroup() {
  std::map<QString, bool> expanded;
  // Open groups are remembered by their text, because group numbers can shift when the data
  // changes.
  for (const auto& g : groups_) expanded[g.text] = g.expanded;
  groups_.clear();
  TDataSet* ds = DataSet();
  if (groupField_.isEmpty() || !ds || !ds->Active()) return;
  TField* f = ds->FindField(groupField_);
  if (!f) return;
  std::vector<std::pair<Variant, int>> rows;
  for (int r = 0; r < ds->RecordCount(); ++r) rows.emplace_back(ds->ValueAt(r, f->Index()), r);
  const bool numeric = f->IsNumeric() || IsDateTimeType(f->DataType());
  // Null values go last. The sort is stable, so records with equal values keep the dataset's order
  // within their group.
  std::stable_sort(rows.begin(), rows.end(), [numeric](const auto& a, const auto& b) {
    if (a.first.IsClear() != b.first.IsClear()) return b.first.IsClear();
    if (numeric) return a.first.AsDouble() < b.first.AsDouble();
    return a.first.AsString() < b.first.AsString();
  });
  const QString label = f->DisplayLabel.isEmpty() ? f->FieldName() : f->DisplayLabel;
  for (const auto& [value, r] : rows) {
    // Equal values now stand together, so comparing with the last group is enough: values B, A, B
    // in rows 0 to 2 become A with {1} and B with {0, 2}.
    if (groups_.empty() || !(groups_.back().value.AsString() == value.AsString())) {
      Group g;
      g.value = value;
      g.text = label + QStringLiteral(" : ") + ds->DisplayTextAt(r, f->Index());
      // The text has to be complete before this lookup, since it is the key; a group not seen
      // before starts closed.
      g.expanded = expanded.count(g.text) ? expanded[g.text] : false;
      groups_.push_back(g);
    }
    groups_.back().rows.push_back(r);
  }
}

void TDBGrid::Rebuild() {
  // Between BeginUpdate and EndUpdate nothing is built; the last EndUpdate does it once for all
  // the changes.
  if (updateCount_ > 0) return;
  model_->Reset([this] {
    if (dynamicColumns_) MakeFieldColumns();
    Regroup();
  });
  view_->setRootIsDecorated(!groupField_.isEmpty());
  // The reset closed every branch in the view, so the state kept in groups_ is applied again.
  for (size_t g = 0; g < groups_.size(); ++g)
    view_->setExpanded(model_->index(int(g), 0, {}), groups_[g].expanded);
  const auto cols = VisibleColumns();
  for (size_t i = 0; i < cols.size(); ++i) view_->header()->resizeSection(int(i), cols[i]->Width);
  // The reset also cleared the current index. Footer and bands come after the section widths, from
  // which they are placed, and the current row's looks are recorded last, when all is settled.
  SyncCurrent();
  UpdateFooter();
  UpdateBands();
  RememberCurrent();
}

// Unlike Rebuild alone, this also drops the stored row bookmarks, for when the records themselves
// may have changed.
void TDBGrid::Refresh() {
  InvalidateBookmarks();
  Rebuild();
}

void TDBGrid::BeginUpdate() { ++updateCount_; }

void TDBGrid::EndUpdate() {
  // Calls may be nested, and only the outermost one rebuilds; an EndUpdate without its BeginUpdate
  // does nothing.
  if (updateCount_ > 0 && --updateCount_ == 0) Rebuild();
}

// ---- footer

void TDBGrid::SetShowFooter(bool on) {
  showFooter_ = on;
  Layout();
  UpdateFooter();
}

int TDBGrid::AddSummary(const QString& fieldName, TSummaryKind kind, const QString& displayFormat) {
  TGridSummary s;
  s.FieldName = fieldName;
  s.Kind = kind;
  s.DisplayFormat = displayFormat;
  summaries_.push_back(s);
  // The first summary turns the footer on. The number returned is the index that SummaryValue and
  // SummaryText take.
  if (!showFooter_) SetShowFooter(true);
  UpdateFooter();
  return int(summaries_.size()) - 1;
}

double TDBGrid::SummaryValue(int index) const {
  const TGridSummary& s = summaries_.at(size_t(index));
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return 0;
  TField* f = ds->FindField(s.FieldName);
  if (!f) return 0;
  double sum = 0, mn = 0, mx = 0;
  int count = 0;
  for (int r = 0; r < ds->RecordCount(); ++r) {
    const Variant v = ds->ValueAt(r, f->Index());
    // Nulls count nowhere: 10, null and 20 give a count of 2 and an average of 15, not 10.
    if (v.IsClear()) continue;
    // Counting does not convert the value, so a text field can be counted too.
    const double d = s.Kind == TSummaryKind::skCount ? 0 : v.AsDouble();
    // The first value starts both ends; starting from 0 would give a minimum of 0 for 5 and 8.
    if (count == 0) mn = mx = d;
    sum += d;
    mn = std::min(mn, d);
    mx = std::max(mx, d);
    ++count;
  }
  switch (s.Kind) {
    case TSummaryKind::skSum: return sum;
    case TSummaryKind::skCount: return count;
    case TSummaryKind::skAverage: return count ? sum / count : 0;
    case TSummaryKind::skMin: return mn;
    case TSummaryKind::skMax: return mx;
    case TSummaryKind::skNone: return 0;
  }
  return 0;
}

QString TDBGrid::SummaryText(int index) const {
  TGridSummary& s = const_cast<TGridSummary&>(summaries_.at(size_t(index)));
  // A summary of kind skNone has no value of its own and shows only what OnGetText supplies. For
  // the other kinds the handler gets the finished text and may replace it.
  if (s.Kind == TSummaryKind::skNone) {
    QString text;
    if (s.OnGetText) s.OnGetText(s, text);
    return text;
  }
  const double v = SummaryValue(index);
  // The summary's own format wins; without one a count is written as a whole number and the rest
  // as a float.
  QString text = !s.DisplayFormat.isEmpty()          ? FormatFloat(s.DisplayFormat, v)
                 : s.Kind == TSummaryKind::skCount ? IntToStr(std::int64_t(v))
                                                   : FloatToStr(v);
  if (s.OnGetText) s.OnGetText(s, text);
  return text;
}

// Makes all labels again, and each summary reads every record, so the cost grows with both.
void TDBGrid::UpdateFooter() {
  if (!showFooter_) return;
  for (QLabel* l : footerLabels_) delete l;
  footerLabels_.clear();
  const auto cols = VisibleColumns();
  for (size_t c = 0; c < cols.size(); ++c) {
    QStringList parts;
    for (int i = 0; i < SummaryCount(); ++i) {
      // A summary belongs to the visible column with the same field name, in any letter case;
      // several for one column are joined by spaces.
      if (summaries_[size_t(i)].FieldName.compare(cols[c]->FieldName, Qt::CaseInsensitive) != 0) continue;
      try {
        parts << SummaryText(i);
      } catch (...) {
        // A summary that cannot be worked out leaves its place in the footer empty; the rows stay usable.
      }
    }
    if (parts.isEmpty()) continue;
    auto* l = new QLabel(parts.join(QLatin1Char(' ')), footer_);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The header's position already allows for sideways scrolling, and the frame width carries it
    // over to the footer.
    const int x = view_->header()->sectionViewportPosition(int(c)) + view_->frameWidth();
    l->setGeometry(x, 0, cols[c]->Width, footer_->height());
    l->show();
    footerLabels_.push_back(l);
  }
}

// ---- bands and groups

int TDBGrid::AddBand(const QString& caption) {
  TGridBand b;
  b.Caption = caption;
  bands_.push_back(b);
  // The first band makes the strip above the titles appear, so the whole grid is laid out again.
  // The number returned is what a column stores in Band.
  Layout();
  return int(bands_.size()) - 1;
}

void TDBGrid::SetBandCaption(int index, const QString& caption) {
  bands_.at(size_t(index)).Caption = caption;
  UpdateBands();
}

void TDBGrid::UpdateBands() {
  for (QObject* o : bandHeader_->children()) delete o;
  if (bands_.empty()) return;
  const auto cols = VisibleColumns();
  for (size_t b = 0; b < bands_.size(); ++b) {
    if (!bands_[b].Visible) continue;
    int left = -1, right = -1;
    for (size_t c = 0; c < cols.size(); ++c) {
      // The label runs from the band's first visible column to the end of its last: sections at 50
      // and 120, the second 80 wide, give a label 150 wide. Columns of one band should stand side
      // by side, as anything between them is covered too.
      if (cols[c]->Band != int(b)) continue;
      const int x = view_->header()->sectionViewportPosition(int(c));
      if (left < 0) left = x;
      right = x + view_->header()->sectionSize(int(c));
    }
    if (left < 0) continue;
    auto* l = new QLabel(bands_[b].Caption, bandHeader_);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    l->setGeometry(left + view_->frameWidth(), 0, right - left, bandHeader_->height());
    l->show();
  }
}

// An empty name returns the grid to a flat list.
void TDBGrid::SetGroupByField(const QString& fieldName) {
  groupField_ = fieldName;
  Rebuild();
}

QString TDBGrid::GroupText(int group) const {
  if (group < 0 || size_t(group) >= groups_.size()) return {};
  // Adds the number of records to the group's text, as in "City : Rome (3)".
  return QStringLiteral("%1 (%2)").arg(groups_[size_t(group)].text).arg(groups_[size_t(group)].rows.size());
}

int TDBGrid::GroupRowCount(int group) const { return int(groups_.at(size_t(group)).rows.size()); }

bool TDBGrid::GroupExpanded(int group) const { return groups_.at(size_t(group)).expanded; }

// The flag in groups_ is set along with the view, because Regroup carries the flag over the next
// rebuild.
void TDBGrid::SetGroupExpanded(int group, bool on) {
  groups_.at(size_t(group)).expanded = on;
  view_->setExpanded(model_->index(group, 0, {}), on);
}

void TDBGrid::FullExpand() {
  for (int g = 0; g < GroupCount(); ++g) SetGroupExpanded(g, true);
}

void TDBGrid::FullCollapse() {
  for (int g = 0; g < GroupCount(); ++g) SetGroupExpanded(g, false);
}

// Lists dataset rows in display order, those of closed groups included: groups {1} and {0, 2} give
// 1, 0, 2.
std::vector<int> TDBGrid::DataRows() const {
  std::vector<int> out;
  if (groupField_.isEmpty()) {
    for (int r = 0; r < RowCount(); ++r) out.push_back(r);
    return out;
  }
  for (const auto& g : groups_) out.insert(out.end(), g.rows.begin(), g.rows.end());
  return out;
}

void TDBGrid::ForEachDataRow(const std::function<void(int)>& visit) const {
  // The loop runs over a copy of the row numbers, so a rebuild started by `visit` does not disturb
  // it.
  for (int r : DataRows()) visit(r);
}

// ---- layout

void TDBGrid::Layout() {
  if (!view_ || !bandHeader_ || !footer_) return;  // still being built
  const QRect r = contentsRect();
  const int bandH = bands_.empty() ? 0 : 20;
  const int footH = showFooter_ ? 20 : 0;
  bandHeader_->setVisible(bandH > 0);
  footer_->setVisible(footH > 0);
  bandHeader_->setGeometry(r.left(), r.top(), r.width(), bandH);
  // The view takes what the two strips leave: of a height of 120 with both shown, 80. The lower
  // limit of 0 covers a grid smaller than its strips.
  view_->setGeometry(r.left(), r.top() + bandH, r.width(), std::max(0, r.height() - bandH - footH));
  // QRect's bottom() is the last line inside the rectangle, hence the 1 added to reach its edge.
  footer_->setGeometry(r.left(), r.bottom() + 1 - footH, r.width(), footH);
  // The labels copy the height of their strips, so they are made after the geometry is set.
  UpdateFooter();
  UpdateBands();
}

void TDBGrid::resizeEvent(QResizeEvent* e) {
  TWinControl<QFrame>::resizeEvent(e);
  Layout();
}

bool TDBGrid::SetTextProperty(const QString& name, const QString& value) {
  // Names take the form "Title." with a field name or "Bands." with a zero-based number; both
  // prefixes are six characters long, as mid(6) expects. False means that no such column or band
  // exists, and all other names go to the base.
  if (name.startsWith(QLatin1String("Title."))) {
    if (TColumn* c = ColumnByField(name.mid(6))) {
      c->SetTitle(value);
      return true;
    }
    return false;
  }
  if (name.startsWith(QLatin1String("Bands."))) {
    bool ok = false;
    const int i = name.mid(6).toInt(&ok);
    if (!ok || i < 0 || i >= BandCount()) return false;
    SetBandCaption(i, value);
    return true;
  }
  return TControl::SetTextProperty(name, value);
}

QString TDBGrid::TextProperty(const QString& name) const {
  if (name.startsWith(QLatin1String("Title."))) {
    TColumn* c = ColumnByField(name.mid(6));
    return c ? c->TitleText() : QString();
  }
  return TControl::TextProperty(name);
}
