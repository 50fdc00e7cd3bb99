/*
 * Lets the user rebuild the quick access toolbar from the commands on offer. reload() fills both
 * lists, and adding or removing changes only list rows, which carry indexes back to the controls
 * they stand for. accept() turns those rows into fresh copies and drops the old controls. Because
 * the rows hold positions, the offered commands and the toolbar must not be reordered between
 * reload() and accept().
 */
#include "platform/commandbars/CustomizeDialog.h"

#include "platform/commandbars/CommandBars.h"
#include "platform/commandbars/RibbonBar.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace commandbars {
namespace {

constexpr int IdRole = Qt::UserRole;
constexpr int SourceRole = Qt::UserRole + 1;  // index in the offered commands, -1 for a toolbar control
constexpr int ToolbarRole = Qt::UserRole + 2; // index in the toolbar at opening, -1 for an added one

const QString AllCommands = QStringLiteral("Tüm Komutlar");

} // namespace

CustomizeDialog::CustomizeDialog(CommandBars* bars, QWidget* parent)
    : QDialog(parent), bars_(bars), categories_(new QComboBox(this)), commands_(new QListWidget(this)),
      toolbar_(new QListWidget(this)), add_(new QPushButton(QStringLiteral("Ekle >>"), this)),
      remove_(new QPushButton(QStringLiteral("<< Kaldır"), this)),
      reset_(new QPushButton(QStringLiteral("Sıfırla"), this)) {
    setObjectName(QStringLiteral("CustomizeDialog"));
    setWindowTitle(QStringLiteral("Hızlı Erişim Araç Çubuğunu Özelleştir"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Komutları şuradan seçin:"), this), 0, 0);
    grid->addWidget(categories_, 1, 0);
    grid->addWidget(commands_, 2, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add_);
    middle->addWidget(remove_);
    middle->addStretch();
    grid->addLayout(middle, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hızlı Erişim Araç Çubuğu:"), this), 0, 2);
    grid->addWidget(toolbar_, 2, 2);
    grid->addWidget(reset_, 3, 2, Qt::AlignRight);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = box->button(QDialogButtonBox::Ok);
    ok_->setText(QStringLiteral("Tamam"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("İptal"));
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addWidget(box);
    for (QListWidget* list : {commands_, toolbar_}) {
        list->setIconSize(QSize(16, 16));
        list->setMinimumSize(220, 260);
    }
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Choosing a category refills the left list; reload() blocks this signal while it rebuilds the
    // categories.
    connect(categories_, &QComboBox::currentIndexChanged, this, &CustomizeDialog::fillCommands);
    connect(add_, &QPushButton::clicked, this, &CustomizeDialog::addSelected);
    connect(commands_, &QListWidget::itemDoubleClicked, this, &CustomizeDialog::addSelected);
    connect(remove_, &QPushButton::clicked, this, &CustomizeDialog::removeSelected);
    connect(reset_, &QPushButton::clicked, this, &CustomizeDialog::resetToolbar);
    reload();
}

// Throws away list edits that were not accepted, since both lists are read again from the bars.
void CustomizeDialog::reload() {
    const CustomizeOptions& options = bars_->customizeOptions();
    add_->setEnabled(options.showQuickAccessPage);
    remove_->setEnabled(options.showQuickAccessPage);
    reset_->setVisible(options.allowReset);
    // Clearing and refilling the box changes its current index, which would run fillCommands() on
    // a half-built list; it is called once by hand below.
    const QSignalBlocker block(categories_);
    categories_->clear();
    categories_->addItem(AllCommands);
    for (Control* c : bars_->customizeOptions().commands().items()) {
        // Lists a category where it first appears and skips repeats: commands in "Edit", "File"
        // and "Edit" give two entries after the one for all commands.
        if (!c->category().isEmpty() && categories_->findText(c->category()) < 0)
            categories_->addItem(c->category());
    }
    fillCommands();
    toolbar_->clear();
    if (RibbonBar* ribbon = bars_->ribbonBar()) {
        const Controls& qat = ribbon->quickAccessControls();
        for (int i = 0; i < qat.count(); ++i) {
            Control* c = qat.at(i);
            auto* item =
                new QListWidgetItem(bars_->images().icon(c->iconId()), plainCaption(c->caption()), toolbar_);
            item->setData(IdRole, c->id());
            item->setData(SourceRole, -1);
            // The position lets accept() copy the toolbar's own control, with its style and flags,
            // instead of looking for an offered command with the same identifier.
            item->setData(ToolbarRole, i);
        }
    }
}

void CustomizeDialog::fillCommands() {
    commands_->clear();
    const QString category = categories_->currentText();
    const Controls& offered = bars_->customizeOptions().commands();
    for (int i = 0; i < offered.count(); ++i) {
        Control* c = offered.at(i);
        // A command without a category shows up only under the entry for all commands.
        if (category != AllCommands && c->category() != category)
            continue;
        auto* item =
            new QListWidgetItem(bars_->images().icon(c->iconId()), plainCaption(c->caption()), commands_);
        item->setData(IdRole, c->id());
        // Stores the index in the full offered collection, not the row. If the category hides
        // commands 0 and 1, the first row still holds 2.
        item->setData(SourceRole, i);
        item->setToolTip(c->description());
    }
    // Selecting the first row gives the add button something to work on at once.
    if (commands_->count() > 0)
        commands_->setCurrentRow(0);
}

void CustomizeDialog::addSelected() {
    // A double click on the list also ends up here and does not pass through the button, so the
    // disabled state has to be tested.
    if (!add_->isEnabled())
        return;
    QListWidgetItem* source = commands_->currentItem();
    if (!source)
        return;
    // Building the item with the list as parent appends it at the end. Duplicates are not
    // filtered, so a command can be added twice.
    auto* item = new QListWidgetItem(source->icon(), source->text(), toolbar_);
    item->setData(IdRole, source->data(IdRole));
    item->setData(SourceRole, source->data(SourceRole));
    item->setData(ToolbarRole, -1);
    toolbar_->setCurrentItem(item);
}

void CustomizeDialog::removeSelected() {
    if (!remove_->isEnabled())
        return;
    // Deleting an item also takes it out of its list; with no current item this deletes a null
    // pointer, which does nothing.
    delete toolbar_->currentItem();
}

// Acts on the ribbon at once, without waiting for OK, so Cancel does not undo it.
void CustomizeDialog::resetToolbar() {
    if (RibbonBar* ribbon = bars_->ribbonBar())
        ribbon->resetQuickAccess();
    reload();
}

void CustomizeDialog::accept() {
    if (RibbonBar* ribbon = bars_->ribbonBar()) {
        Controls& qat = ribbon->quickAccessControls();
        // A copy of the list, because the live one grows while rows are added and the stored
        // positions refer to the toolbar as it was.
        const QList<Control*> before = qat.items();
        Controls& offered = bars_->customizeOptions().commands();
        {
            // The toolbar is built anew in the listed order; the controls it had go.
            const QSignalBlocker block(&qat);
            // Copies are appended behind the old controls. For a toolbar A, B, C with B removed
            // and X added, the rows hold positions 0, 2 and -1; the collection grows to A, B, C,
            // A', C', X' and the loop below leaves A', C', X'.
            for (int row = 0; row < toolbar_->count(); ++row) {
                const QListWidgetItem* item = toolbar_->item(row);
                const int was = item->data(ToolbarRole).toInt();
                const int source = item->data(SourceRole).toInt();
                // A kept control is tried first, then an offered command; a row whose indexes fit
                // neither is skipped.
                if (was >= 0 && was < before.size())
                    qat.addCopy(*before[was]);
                else if (source >= 0 && source < offered.count())
                    qat.addCopy(*offered.at(source));
            }
            for (Control* c : before)
                qat.remove(c);
        }
        // The blocker has ended with its scope, so this one signal announces the whole rebuild.
        emit qat.changed();
        // addCopy() carries over no enabled, checked or visible state, so the new controls stand
        // at their defaults until states are updated.
        bars_->updateStates();
    }
    QDialog::accept();
}

} // namespace commandbars
