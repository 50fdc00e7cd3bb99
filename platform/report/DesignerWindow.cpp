#include "platform/report/DesignerWindow.h"

#include "platform/report/PreviewWindow.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"

#include <cmath>
#include <QAction>
#include <QFileDialog>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report {

namespace {

constexpr double Scale = 96 / 25.4; // design view: pixels per millimetre
constexpr double TitleHeight = 16;  // caption strip above each band, pixels
constexpr double HandleSize = 7;

QString mmText(double v) {
    return QString::number(v, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}
bool parseMm(const QString& t, double* out) {
    bool ok = false;
    *out = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok && std::isfinite(*out);
}
bool parseFlag(const QString& t, bool* out) {
    const QString v = t.trimmed().toLower();
    if (v == QLatin1String("evet") || v == QLatin1String("true") || v == QLatin1String("1")) {
        *out = true;
        return true;
    }
    if (v == QStringLiteral("hayır") || v == QLatin1String("false") || v == QLatin1String("0")) {
        *out = false;
        return true;
    }
    return false;
}
QString flagText(bool b) {
    return b ? QStringLiteral("Evet") : QStringLiteral("Hayır");
}

// The connection text with its password hidden.
QString maskedConnection(const QString& text) {
    static const QRegularExpression password(QStringLiteral("(Password\\s*=)[^;]*"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString t = text;
    t.replace(password, QStringLiteral("\\1******"));
    return t;
}

const char* alignText(HAlign a) {
    switch (a) {
    case HAlign::Center:
        return "orta";
    case HAlign::Right:
        return "sağ";
    case HAlign::Justify:
        return "iki yana";
    default:
        return "sol";
    }
}

QString bandCaption(const Band& b) {
    return (b.name.isEmpty() ? QString() : b.name + QStringLiteral(": ")) + bandTypeName(b.type);
}

} // namespace

// One object of a band in the design view: moved with the mouse, resized by its corner handle.
class ObjectItem : public QGraphicsRectItem {
public:
    ObjectItem(DesignerWindow& designer, int page, int band, int object, QGraphicsItem* parent)
        : QGraphicsRectItem(parent), designer_(designer), page_(page), band_(band), object_(object) {
        setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
        setAcceptHoverEvents(true);
        setData(0, def().name);
        sync();
    }

    const ViewObject& def() const { return designer_.def_.pages[page_].bands[band_].objects[object_]; }
    void sync() {
        const QRectF r = def().rect.normalized();
        setRect(0, 0, std::max(r.width() * Scale, 2.0), std::max(r.height() * Scale, 2.0));
        setPos(r.left() * Scale, r.top() * Scale);
    }
    int page() const { return page_; }
    int band() const { return band_; }
    int object() const { return object_; }

protected:
    static Qt::PenStyle penStyle(LineStyle style) {
        return style == LineStyle::Dash  ? Qt::DashLine
               : style == LineStyle::Dot ? Qt::DotLine
                                         : Qt::SolidLine;
    }

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        const ViewObject& o = def();
        const QRectF r = rect();
        if (o.fill.isValid())
            p->fillRect(r, o.fill);
        switch (o.kind) {
        case ObjectKind::Text: {
            QFont f = makeFont(o.font);
            f.setPixelSize(std::max(1, qRound(o.font.size * 96 / 72)));
            p->setFont(f);
            p->setPen(o.color);
            const int align = (o.align == HAlign::Center  ? Qt::AlignHCenter
                               : o.align == HAlign::Right ? Qt::AlignRight
                                                          : Qt::AlignLeft) |
                              (o.valign == VAlign::Center   ? Qt::AlignVCenter
                               : o.valign == VAlign::Bottom ? Qt::AlignBottom
                                                            : Qt::AlignTop);
            p->save();
            p->setClipRect(r);
            p->drawText(r.adjusted(o.padding * Scale, 0, -o.padding * Scale, 0),
                        align | (o.wordWrap ? Qt::TextWordWrap : 0), o.text);
            p->restore();
            break;
        }
        case ObjectKind::Picture:
            p->setPen(Qt::gray);
            p->drawText(r, Qt::AlignCenter, QStringLiteral("[Resim]"));
            break;
        case ObjectKind::Line: {
            QPen pen(o.frameColor);
            pen.setWidthF(std::max(o.frameWidth * Scale, 1.0));
            pen.setStyle(penStyle(o.lineStyle));
            p->setPen(pen);
            const bool flipX = o.rect.width() < 0, flipY = o.rect.height() < 0;
            p->drawLine(QPointF(flipX ? r.right() : r.left(), flipY ? r.bottom() : r.top()),
                        QPointF(flipX ? r.left() : r.right(), flipY ? r.top() : r.bottom()));
            break;
        }
        case ObjectKind::Rect:
            break;
        }
        if (o.frame && o.kind != ObjectKind::Line) {
            QPen pen(o.frameColor);
            pen.setWidthF(std::max(o.frameWidth * Scale, 1.0));
            pen.setStyle(penStyle(o.lineStyle));
            p->setPen(pen);
            if (o.frame & FrameLeft)
                p->drawLine(r.topLeft(), r.bottomLeft());
            if (o.frame & FrameTop)
                p->drawLine(r.topLeft(), r.topRight());
            if (o.frame & FrameRight)
                p->drawLine(r.topRight(), r.bottomRight());
            if (o.frame & FrameBottom)
                p->drawLine(r.bottomLeft(), r.bottomRight());
        } else {
            p->setPen(QPen(QColor(170, 170, 170), 0, Qt::DotLine));
            p->drawRect(r);
        }
        if (isSelected()) {
            p->setPen(QPen(QColor(0, 90, 200), 0, Qt::DashLine));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r);
            p->fillRect(handle(), QColor(0, 90, 200));
        }
    }

    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override {
        if (change == ItemPositionChange && parentItem()) {
            // Objects stay inside their band.
            const QRectF band = parentItem()->boundingRect();
            QPointF p = value.toPointF();
            p.setX(std::clamp(p.x(), 0.0, std::max(0.0, band.width() - rect().width())));
            p.setY(std::clamp(p.y(), 0.0, std::max(0.0, band.height() - rect().height())));
            return p;
        }
        if (change == ItemSelectedHasChanged && value.toBool()) {
            DesignerWindow::Selection s;
            s.kind = DesignerWindow::Selection::Object;
            s.page = page_;
            s.band = band_;
            s.object = object_;
            designer_.select(s);
        }
        return QGraphicsRectItem::itemChange(change, value);
    }

    void mousePressEvent(QGraphicsSceneMouseEvent* e) override {
        resizing_ = isSelected() && handle().adjusted(-2, -2, 2, 2).contains(e->pos());
        QGraphicsRectItem::mousePressEvent(e);
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override {
        if (!resizing_) {
            QGraphicsRectItem::mouseMoveEvent(e);
            return;
        }
        const QRectF band = parentItem()->boundingRect();
        const double w = std::clamp(e->pos().x(), 2.0, band.width() - pos().x());
        const double h = std::clamp(e->pos().y(), 2.0, band.height() - pos().y());
        prepareGeometryChange();
        setRect(0, 0, w, h);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override {
        QGraphicsRectItem::mouseReleaseEvent(e);
        resizing_ = false;
        const ViewObject& o = def();
        QRectF r(pos().x() / Scale, pos().y() / Scale, rect().width() / Scale, rect().height() / Scale);
        r = QRectF(std::round(r.x() * 10) / 10, std::round(r.y() * 10) / 10, std::round(r.width() * 10) / 10,
                   std::round(r.height() * 10) / 10);
        if (o.kind == ObjectKind::Line) {
            // A line keeps its direction; a straight line stays straight.
            if (o.rect.width() < 0)
                r = QRectF(r.right(), r.top(), -r.width(), r.height());
            if (o.rect.height() < 0)
                r = QRectF(r.left(), r.bottom(), r.width(), -r.height());
            if (o.rect.height() == 0)
                r.setHeight(0);
            if (o.rect.width() == 0)
                r.setWidth(0);
        }
        if (r != o.rect)
            designer_.setObjectRect(page_, band_, object_, r);
    }
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent*) override {
        if (def().kind == ObjectKind::Text)
            designer_.editObjectText(page_, band_, object_);
    }
    void hoverMoveEvent(QGraphicsSceneHoverEvent* e) override {
        setCursor(isSelected() && handle().adjusted(-2, -2, 2, 2).contains(e->pos()) ? Qt::SizeFDiagCursor
                                                                                     : Qt::SizeAllCursor);
    }

private:
    QRectF handle() const {
        return QRectF(rect().right() - HandleSize, rect().bottom() - HandleSize, HandleSize, HandleSize);
    }

    DesignerWindow& designer_;
    int page_, band_, object_;
    bool resizing_ = false;
};

namespace {

// A band in the design view: the page's width, its own height, a caption strip above.
class BandItem : public QGraphicsRectItem {
public:
    BandItem(const Band& band, double width, QGraphicsItem* parent = nullptr)
        : QGraphicsRectItem(0, 0, width, band.height * Scale, parent), caption_(bandCaption(band)) {
        setBrush(Qt::white);
        setPen(QPen(QColor(150, 150, 150), 0));
    }
    void paint(QPainter* p, const QStyleOptionGraphicsItem* o, QWidget* w) override {
        QGraphicsRectItem::paint(p, o, w);
        const QRectF strip(0, -TitleHeight, rect().width(), TitleHeight);
        p->fillRect(strip, QColor(220, 228, 240));
        p->setPen(QColor(60, 60, 90));
        QFont f = p->font();
        f.setPixelSize(11);
        p->setFont(f);
        p->drawText(strip.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, caption_);
    }
    QRectF boundingRect() const override {
        return QGraphicsRectItem::boundingRect().adjusted(0, -TitleHeight, 0, 0);
    }

private:
    QString caption_;
};

} // namespace

DesignerWindow::DesignerWindow(Report& report, QWidget* parent)
    : QDialog(parent), report_(report), def_(report.definition()), original_(def_) {
    setObjectName(QStringLiteral("frmTasarim"));
    setWindowTitle(QStringLiteral("Rapor Tasarımcısı - ") +
                   (report.fileName().isEmpty() ? QStringLiteral("Yeni rapor") : report.fileName()));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* save =
        toolBar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Kaydet"));
    save->setObjectName(QStringLiteral("btnKaydet"));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, &DesignerWindow::save);
    QAction* prev = toolBar->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                       QStringLiteral("Önizleme"));
    prev->setObjectName(QStringLiteral("btnOnizleme"));
    connect(prev, &QAction::triggered, this, &DesignerWindow::preview);
    QAction* close =
        toolBar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Kapat"));
    close->setObjectName(QStringLiteral("btnKapat"));
    connect(close, &QAction::triggered, this, &DesignerWindow::reject);
    layout->addWidget(toolBar);

    auto* splitter = new QSplitter(this);
    treeObjects = new QTreeWidget(splitter);
    treeObjects->setObjectName(QStringLiteral("treeObjects"));
    treeObjects->setHeaderLabel(QStringLiteral("Rapor nesneleri"));
    tabPages = new QTabWidget(splitter);
    tabPages->setObjectName(QStringLiteral("tabPages"));
    gridProperties = new QTableWidget(0, 2, splitter);
    gridProperties->setObjectName(QStringLiteral("gridProperties"));
    gridProperties->setHorizontalHeaderLabels({QStringLiteral("Özellik"), QStringLiteral("Değer")});
    gridProperties->horizontalHeader()->setStretchLastSection(true);
    gridProperties->verticalHeader()->hide();
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 700, 300});
    layout->addWidget(splitter, 1);

    connect(gridProperties, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (filling_ || column != 1)
            return;
        const QString caption = gridProperties->item(row, 0)->text();
        if (!setProperty(caption, gridProperties->item(row, 1)->text()))
            fillProperties();
    });
    connect(treeObjects, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item || filling_)
            return;
        Selection s;
        s.kind = static_cast<Selection::Kind>(item->data(0, Qt::UserRole).toInt());
        s.page = item->data(0, Qt::UserRole + 1).toInt();
        s.band = item->data(0, Qt::UserRole + 2).toInt();
        s.object = item->data(0, Qt::UserRole + 3).toInt();
        s.index = item->data(0, Qt::UserRole + 4).toInt();
        select(s);
    });

    buildTree();
    buildScenes();
    resize(1100, 750);
}

DesignerWindow::~DesignerWindow() = default;

QGraphicsView* DesignerWindow::view(int page) const {
    return views_.value(page);
}

void DesignerWindow::buildTree() {
    filling_ = true;
    treeObjects->clear();
    auto add = [](QTreeWidgetItem* parent, const QString& text, Selection::Kind kind, int page, int band,
                  int object, int index) {
        auto* item = new QTreeWidgetItem(parent, {text});
        item->setData(0, Qt::UserRole, static_cast<int>(kind));
        item->setData(0, Qt::UserRole + 1, page);
        item->setData(0, Qt::UserRole + 2, band);
        item->setData(0, Qt::UserRole + 3, object);
        item->setData(0, Qt::UserRole + 4, index);
        return item;
    };
    auto* data = new QTreeWidgetItem(treeObjects, {QStringLiteral("Veri")});
    for (int i = 0; i < def_.databases.size(); ++i)
        add(data, def_.databases[i].name, Selection::Database, -1, -1, -1, i);
    for (int i = 0; i < def_.queries.size(); ++i)
        add(data, def_.queries[i].name, Selection::Query, -1, -1, -1, i);
    auto* vars = new QTreeWidgetItem(treeObjects, {QStringLiteral("Değişkenler")});
    for (int i = 0; i < def_.variables.size(); ++i)
        add(vars, def_.variables[i].name, Selection::Variable, -1, -1, -1, i);
    for (int p = 0; p < def_.pages.size(); ++p) {
        const PageDef& page = def_.pages[p];
        auto* pageItem = add(nullptr, page.name.isEmpty() ? QStringLiteral("Sayfa %1").arg(p + 1) : page.name,
                             Selection::Page, p, -1, -1, -1);
        treeObjects->addTopLevelItem(pageItem);
        for (int b = 0; b < page.bands.size(); ++b) {
            auto* bandItem = add(pageItem, bandCaption(page.bands[b]), Selection::Band, p, b, -1, -1);
            for (int o = 0; o < page.bands[b].objects.size(); ++o) {
                const ViewObject& obj = page.bands[b].objects[o];
                add(bandItem, obj.name.isEmpty() ? QStringLiteral("(adsız)") : obj.name, Selection::Object, p,
                    b, o, -1);
            }
        }
    }
    treeObjects->expandAll();
    filling_ = false;
}

void DesignerWindow::buildScenes() {
    const int current = tabPages->currentIndex();
    while (tabPages->count() > 0) {
        QWidget* w = tabPages->widget(0);
        tabPages->removeTab(0);
        delete w;
    }
    views_.clear();
    for (int p = 0; p < def_.pages.size(); ++p) {
        const PageDef& page = def_.pages[p];
        auto* scene = new QGraphicsScene(this);
        scene->setBackgroundBrush(QColor(200, 200, 200));
        const double width = page.printableRect().width() * Scale;
        double y = TitleHeight;
        for (int b = 0; b < page.bands.size(); ++b) {
            auto* band = new BandItem(page.bands[b], width);
            band->setPos(0, y);
            scene->addItem(band);
            for (int o = 0; o < page.bands[b].objects.size(); ++o)
                new ObjectItem(*this, p, b, o, band);
            y += page.bands[b].height * Scale + TitleHeight + 6;
        }
        auto* view = new QGraphicsView(scene);
        view->setObjectName(QStringLiteral("viewPage%1").arg(p + 1));
        view->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        view->setRenderHint(QPainter::Antialiasing);
        views_.append(view);
        tabPages->addTab(view, page.name.isEmpty() ? QStringLiteral("Sayfa %1").arg(p + 1) : page.name);
    }
    if (current >= 0 && current < tabPages->count())
        tabPages->setCurrentIndex(current);
}

void DesignerWindow::select(const Selection& s) {
    selection_ = s;
    fillProperties();
    if (s.kind == Selection::Object && s.page >= 0 && s.page < views_.size()) {
        tabPages->setCurrentIndex(s.page);
        for (QGraphicsItem* item : views_[s.page]->scene()->items())
            if (auto* o = dynamic_cast<ObjectItem*>(item))
                if (o->band() == s.band && o->object() == s.object && !o->isSelected()) {
                    views_[s.page]->scene()->clearSelection();
                    o->setSelected(true);
                }
    }
}

QList<QPair<QString, QString>> DesignerWindow::properties() const {
    QList<QPair<QString, QString>> rows;
    const Selection& s = selection_;
    switch (s.kind) {
    case Selection::Database: {
        const DatabaseDef& d = def_.databases[s.index];
        rows << qMakePair(QStringLiteral("Ad"), d.name)
             << qMakePair(QStringLiteral("Bağlantı"), maskedConnection(d.connectionText))
             << qMakePair(QStringLiteral("Oturum açma sorusu"), flagText(d.loginPrompt));
        break;
    }
    case Selection::Query: {
        const QueryDef& q = def_.queries[s.index];
        rows << qMakePair(QStringLiteral("Ad"), q.name) << qMakePair(QStringLiteral("Veritabanı"), q.database)
             << qMakePair(QStringLiteral("SQL"), q.sql);
        break;
    }
    case Selection::Variable: {
        const VariableDef& v = def_.variables[s.index];
        rows << qMakePair(QStringLiteral("Ad"), v.name) << qMakePair(QStringLiteral("Değer"), v.value);
        break;
    }
    case Selection::Page: {
        const PageDef& p = def_.pages[s.page];
        rows << qMakePair(QStringLiteral("Ad"), p.name) << qMakePair(QStringLiteral("Kağıt"), p.paper)
             << qMakePair(QStringLiteral("Yatay"), flagText(p.landscape))
             << qMakePair(QStringLiteral("Sol kenar"), mmText(p.marginLeft))
             << qMakePair(QStringLiteral("Üst kenar"), mmText(p.marginTop))
             << qMakePair(QStringLiteral("Sağ kenar"), mmText(p.marginRight))
             << qMakePair(QStringLiteral("Alt kenar"), mmText(p.marginBottom));
        break;
    }
    case Selection::Band: {
        const Band& b = def_.pages[s.page].bands[s.band];
        rows << qMakePair(QStringLiteral("Ad"), b.name)
             << qMakePair(QStringLiteral("Tür"), bandTypeName(b.type))
             << qMakePair(QStringLiteral("Yükseklik"), mmText(b.height))
             << qMakePair(QStringLiteral("Veri kümesi"), b.dataset)
             << qMakePair(QStringLiteral("Koşul"), b.condition)
             << qMakePair(QStringLiteral("Ana hat"), b.outline)
             << qMakePair(QStringLiteral("Uzar"), flagText(b.stretch))
             << qMakePair(QStringLiteral("Yeni sayfada başla"), flagText(b.startNewPage));
        break;
    }
    case Selection::Object: {
        const ViewObject& o = def_.pages[s.page].bands[s.band].objects[s.object];
        const QRectF r = o.rect;
        rows << qMakePair(QStringLiteral("Ad"), o.name) << qMakePair(QStringLiteral("Sol"), mmText(r.left()))
             << qMakePair(QStringLiteral("Üst"), mmText(r.top()))
             << qMakePair(QStringLiteral("Genişlik"), mmText(r.width()))
             << qMakePair(QStringLiteral("Yükseklik"), mmText(r.height()));
        if (o.kind == ObjectKind::Text)
            rows << qMakePair(QStringLiteral("Metin"), o.text)
                 << qMakePair(QStringLiteral("Yazı tipi"), o.font.family)
                 << qMakePair(QStringLiteral("Boyut"), QString::number(o.font.size))
                 << qMakePair(QStringLiteral("Kalın"), flagText(o.font.bold))
                 << qMakePair(QStringLiteral("İtalik"), flagText(o.font.italic))
                 << qMakePair(QStringLiteral("Hizalama"), QString::fromUtf8(alignText(o.align)))
                 << qMakePair(QStringLiteral("Biçim"), o.format)
                 << qMakePair(QStringLiteral("Sözcük kaydır"), flagText(o.wordWrap))
                 << qMakePair(QStringLiteral("Otomatik yükseklik"), flagText(o.autoHeight));
        if (o.kind == ObjectKind::Picture)
            rows << qMakePair(QStringLiteral("Dosya"), o.file) << qMakePair(QStringLiteral("Alan"), o.field);
        rows << qMakePair(QStringLiteral("Çerçeve kalınlığı"), mmText(o.frameWidth));
        break;
    }
    case Selection::None:
        break;
    }
    return rows;
}

void DesignerWindow::fillProperties() {
    filling_ = true;
    const auto rows = properties();
    gridProperties->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        auto* caption = new QTableWidgetItem(rows[i].first);
        caption->setFlags(Qt::ItemIsEnabled);
        gridProperties->setItem(i, 0, caption);
        auto* value = new QTableWidgetItem(rows[i].second);
        const bool readOnly = (selection_.kind == Selection::Database) ||
                              (rows[i].first == QStringLiteral("Tür")) ||
                              (selection_.kind == Selection::Query && rows[i].first == QLatin1String("Ad"));
        if (readOnly)
            value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        gridProperties->setItem(i, 1, value);
    }
    filling_ = false;
}

bool DesignerWindow::setProperty(const QString& caption, const QString& value) {
    const Selection& s = selection_;
    auto bad = [&] {
        message(QStringLiteral("\"%1\" için geçersiz değer: %2").arg(caption, value));
        return false;
    };
    double number = 0;
    bool flag = false;
    switch (s.kind) {
    case Selection::Query: {
        QueryDef& q = def_.queries[s.index];
        if (caption == QLatin1String("SQL"))
            q.sql = value;
        else if (caption == QStringLiteral("Veritabanı"))
            q.database = value;
        else
            return false;
        break;
    }
    case Selection::Variable: {
        VariableDef& v = def_.variables[s.index];
        if (caption == QLatin1String("Ad")) {
            if (value.trimmed().isEmpty())
                return bad();
            v.name = value.trimmed();
            buildTree();
        } else if (caption == QStringLiteral("Değer")) {
            v.value = value;
        } else {
            return false;
        }
        break;
    }
    case Selection::Page: {
        PageDef& p = def_.pages[s.page];
        if (caption == QLatin1String("Ad")) {
            p.name = value;
        } else if (caption == QStringLiteral("Kağıt")) {
            if (!QStringList{QStringLiteral("A3"), QStringLiteral("A4"), QStringLiteral("A5"),
                             QStringLiteral("B5"), QStringLiteral("Letter"), QStringLiteral("Legal"),
                             QStringLiteral("Custom")}
                     .contains(value.trimmed()))
                return bad();
            p.setPaper(value.trimmed(), p.landscape);
        } else if (caption == QLatin1String("Yatay")) {
            if (!parseFlag(value, &flag))
                return bad();
            p.setPaper(p.paper, flag);
        } else {
            if (!parseMm(value, &number) || number < 0)
                return bad();
            double* target = caption == QLatin1String("Sol kenar")    ? &p.marginLeft
                             : caption == QStringLiteral("Üst kenar") ? &p.marginTop
                             : caption == QStringLiteral("Sağ kenar") ? &p.marginRight
                             : caption == QLatin1String("Alt kenar")  ? &p.marginBottom
                                                                      : nullptr;
            if (!target)
                return false;
            *target = number;
        }
        buildScenes();
        break;
    }
    case Selection::Band: {
        Band& b = def_.pages[s.page].bands[s.band];
        if (caption == QLatin1String("Ad"))
            b.name = value;
        else if (caption == QStringLiteral("Yükseklik")) {
            if (!parseMm(value, &number) || number < 0)
                return bad();
            b.height = number;
        } else if (caption == QStringLiteral("Veri kümesi"))
            b.dataset = value.trimmed();
        else if (caption == QStringLiteral("Koşul"))
            b.condition = value;
        else if (caption == QLatin1String("Ana hat"))
            b.outline = value;
        else if (caption == QLatin1String("Uzar") || caption == QStringLiteral("Yeni sayfada başla")) {
            if (!parseFlag(value, &flag))
                return bad();
            (caption == QLatin1String("Uzar") ? b.stretch : b.startNewPage) = flag;
        } else
            return false;
        buildTree();
        buildScenes();
        break;
    }
    case Selection::Object: {
        ViewObject& o = def_.pages[s.page].bands[s.band].objects[s.object];
        if (caption == QLatin1String("Ad")) {
            o.name = value;
            buildTree();
        } else if (caption == QLatin1String("Sol") || caption == QStringLiteral("Üst") ||
                   caption == QStringLiteral("Genişlik") || caption == QStringLiteral("Yükseklik") ||
                   caption == QStringLiteral("Çerçeve kalınlığı")) {
            if (!parseMm(value, &number))
                return bad();
            QRectF r = o.rect;
            if (caption == QLatin1String("Sol"))
                r.moveLeft(number);
            else if (caption == QStringLiteral("Üst"))
                r.moveTop(number);
            else if (caption == QStringLiteral("Genişlik"))
                r.setWidth(number);
            else if (caption == QStringLiteral("Yükseklik"))
                r.setHeight(number);
            else if (number >= 0)
                o.frameWidth = number;
            else
                return bad();
            o.rect = r;
        } else if (caption == QLatin1String("Metin")) {
            o.text = value;
        } else if (caption == QStringLiteral("Yazı tipi")) {
            o.font.family = value.trimmed();
        } else if (caption == QLatin1String("Boyut")) {
            if (!parseMm(value, &number) || number <= 0 || number > 200)
                return bad();
            o.font.size = number;
        } else if (caption == QStringLiteral("Kalın") || caption == QStringLiteral("İtalik") ||
                   caption == QStringLiteral("Sözcük kaydır") ||
                   caption == QStringLiteral("Otomatik yükseklik")) {
            if (!parseFlag(value, &flag))
                return bad();
            (caption == QStringLiteral("Kalın")           ? o.font.bold
             : caption == QStringLiteral("İtalik")        ? o.font.italic
             : caption == QStringLiteral("Sözcük kaydır") ? o.wordWrap
                                                          : o.autoHeight) = flag;
        } else if (caption == QLatin1String("Hizalama")) {
            const QString v = value.trimmed().toLower();
            if (v == QLatin1String("sol"))
                o.align = HAlign::Left;
            else if (v == QLatin1String("orta"))
                o.align = HAlign::Center;
            else if (v == QStringLiteral("sağ"))
                o.align = HAlign::Right;
            else if (v == QLatin1String("iki yana"))
                o.align = HAlign::Justify;
            else
                return bad();
        } else if (caption == QStringLiteral("Biçim")) {
            const QString v = value.trimmed();
            if (!v.isEmpty() && v != QLatin1String("money") && v != QLatin1String("date") &&
                !v.startsWith(QLatin1String("date:")) && !v.startsWith(QLatin1String("number:")))
                return bad();
            o.format = v;
        } else if (caption == QLatin1String("Dosya")) {
            o.file = value;
        } else if (caption == QLatin1String("Alan")) {
            o.field = value;
        } else {
            return false;
        }
        for (QGraphicsItem* item : views_[s.page]->scene()->items())
            if (auto* oi = dynamic_cast<ObjectItem*>(item))
                if (oi->band() == s.band && oi->object() == s.object) {
                    oi->sync();
                    oi->update();
                }
        break;
    }
    default:
        return false;
    }
    markModified();
    return true;
}

void DesignerWindow::setObjectRect(int page, int band, int object, const QRectF& rect) {
    def_.pages[page].bands[band].objects[object].rect = rect;
    markModified();
    if (selection_.kind == Selection::Object && selection_.page == page && selection_.band == band &&
        selection_.object == object)
        fillProperties();
}

void DesignerWindow::editObjectText(int page, int band, int object) {
    ViewObject& o = def_.pages[page].bands[band].objects[object];
    bool ok = false;
    const QString text = QInputDialog::getMultiLineText(this, QStringLiteral("Metin"),
                                                        QStringLiteral("Nesnenin metni:"), o.text, &ok);
    if (!ok || text == o.text)
        return;
    o.text = text;
    markModified();
    fillProperties();
    for (QGraphicsView* v : views_)
        v->viewport()->update();
}

void DesignerWindow::markModified() {
    modified_ = true;
    if (!windowTitle().endsWith(QLatin1Char('*')))
        setWindowTitle(windowTitle() + QLatin1Char('*'));
}

void DesignerWindow::message(const QString& text) {
    if (showMessage)
        showMessage(text);
    else
        QMessageBox::warning(this, QStringLiteral("Rapor Tasarımcısı"), text);
}

void DesignerWindow::applyToReport() {
    report_.applyDefinition(def_);
    changedReport_ = true;
}

bool DesignerWindow::save() {
    QString path = report_.fileName();
    if (path.isEmpty()) {
        path = QFileDialog::getSaveFileName(this, QStringLiteral("Şablonu Kaydet"), QString(),
                                            QStringLiteral("Rapor şablonu (*.rapor)"));
        if (path.isEmpty())
            return false;
    }
    try {
        // The template keeps its own connection text; never the one the caller handed over.
        writeTemplate(def_, path);
    } catch (const ReportError& e) {
        message(QStringLiteral("Şablon kaydedilemedi: %1").arg(e.message()));
        return false;
    }
    applyToReport();
    modified_ = false;
    if (windowTitle().endsWith(QLatin1Char('*')))
        setWindowTitle(windowTitle().chopped(1));
    return true;
}

void DesignerWindow::preview() {
    applyToReport();
    if (!report_.prepare(true)) {
        message(QStringLiteral("Rapor hazırlanamadı: %1").arg(report_.lastError()));
        return;
    }
    const unsigned buttons = report_.previewButtons();
    report_.setPreviewButtons(buttons & ~PbEdit); // no designer inside the designer
    PreviewWindow window(report_, this);
    window.exec();
    report_.setPreviewButtons(buttons);
}

void DesignerWindow::reject() {
    if (modified_) {
        const int answer =
            askSave ? askSave()
                    : QMessageBox::question(this, QStringLiteral("Rapor Tasarımcısı"),
                                            QStringLiteral("Şablondaki değişiklikler kaydedilsin mi?"),
                                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::Save && !save())
            return;
        if (answer == QMessageBox::Discard && changedReport_)
            report_.applyDefinition(original_); // a preview had handed the edits over: take them back
    }
    QDialog::reject();
}

} // namespace report
