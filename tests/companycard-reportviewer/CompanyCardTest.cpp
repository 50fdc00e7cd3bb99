// The company card through its widgets, on a real database: the province and district lists, the
// row loaded at activation and saved with DURUM and UYARI untouched, the logo written as JPEG and
// read back by its content, Enter as Tab, the key box, failed saves, and the data-bound combo box.

#include "notes/BindDataSource.h"
#include "notes/DataCombo.h"
#include "notes/FrmFirma.h"
#include "notes/Pictures.h"
#include "tests/companycard-reportviewer/CardViewerFixture.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>

namespace {

using cardviewer_test::typeText;

// A picture of two halves, red and blue, that survives JPEG compression recognisably.
QImage twoHalves(int width = 64, int height = 48) {
    QImage image(width, height, QImage::Format_RGB32);
    // The whole image turns red first and the loop then paints the columns from width / 2 on: at
    // the default width of 64, columns 0 to 31 stay red and 32 to 63 become blue.
    image.fill(QColor(220, 20, 20));
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            image.setPixel(x, y, qRgb(20, 20, 220));
    return image;
}

// A logo as a company might have one, for the screenshots.
QImage sampleLogo() {
    QImage image(240, 180, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 180);
    fill.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    fill.setColorAt(1, QColor(0x0d, 0x2a, 0x52));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(30, 20, 180, 140), 24, 24);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(64);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(30, 20, 180, 110), Qt::AlignCenter, QStringLiteral("KT"));
    font.setPixelSize(18);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRectF(30, 105, 180, 40), Qt::AlignCenter, QStringLiteral("TEKSTİL"));
    return image;
}

// The format is given apart from the path, so a test can store data that the file name does not
// suggest. ASSERT_TRUE needs a function returning void, and its failure leaves this helper only;
// the calling test goes on.
void writeFile(const QString& path, const QImage& image, const char* format) {
    ASSERT_TRUE(image.save(path, format)) << path;
}

// Samples one pixel of the middle row in each half, well away from the colour edge that JPEG
// blurs: (16, 24) and (48, 24) for a 64 by 48 image. The limits 180 and 70 leave room around the
// painted 220 and 20. A null image is answered before a pixel is read.
bool isRedBlue(const QImage& image) {
    if (image.isNull())
        return false;
    const QColor left = image.pixelColor(image.width() / 4, image.height() / 2);
    const QColor right = image.pixelColor(image.width() * 3 / 4, image.height() / 2);
    return left.red() > 180 && left.blue() < 70 && right.blue() > 180 && right.red() < 70;
}

// What a file holds, told by its content.
QByteArray formatOf(const QString& path) {
    QImageReader reader(path);
    // Makes the reader ignore the file suffix, so that a bitmap stored as "1.jpeg" is reported as
    // a bitmap and the JPEG checks below mean something.
    reader.setDecideFormatFromContent(true);
    return reader.format();
}

// GoogleTest constructs the fixture anew for each test, so the base class opens the connection and
// copies Bos.jpeg again, and no row or logo carries over from one test to the next.
class CompanyCard : public cardviewer_test::CardViewerTest {
protected:
    // Saving and "Kapat" unload the card, so a reference taken before them must not be used
    // afterwards; a later call here loads the card again.
    FrmFirma& card() { return forms::shared<FrmFirma>(); }

    // ID 1 is the key the card starts with, so activating the card loads this row without typing a
    // key. Samsun and Atakum are names that the province and district lists hold, while the texts
    // of DURUM and UYARI are distinctive enough to be searched for in the boxes.
    void insertCompany() {
        MainConnection().execute(QStringLiteral(
            "INSERT INTO TBLFIRMA (ID, OZEL_KOD, CARI_ADI, DURUM, YETKILI, TELEFON, FAX, CEP_TEL, ACIKLAMA, "
            "UYARI, "
            "ADRES, IL, ILCE, E_MAIL, WEB, FATURA_ADRES, VERGI_DAIRE, VERGI_NO, FATURA_UNVAN) VALUES (1, "
            "'Ö-17', "
            "'Karadeniz Tekstil Ltd. Şti.', 'Pasif', 'Ayşe Yılmaz', '0362 111 22 33', '0362 111 22 34', "
            "'0532 555 66 77', 'Aylık ödeme', 'Kara liste', 'Atatürk Bulvarı No: 5', 'Samsun', 'Atakum', "
            "'info@example.com', 'www.example.com', 'Sanayi Sitesi 3. Blok', '19 Mayıs', '1234567890', "
            "'Karadeniz Tekstil')"));
    }

    // Reads the database directly instead of asking the card, so the checks see what was really
    // stored.
    db::Recordset company(qint64 id) {
        return MainConnection().query(QStringLiteral("SELECT * FROM TBLFIRMA WHERE ID = ?"), {id});
    }

    // A logo is found by the company's key alone: id 7 gives "7.jpeg" in the pictures folder.
    QString logo(qint64 id) const { return resimler() + QStringLiteral("/%1.jpeg").arg(id); }

    // Counts in the table itself, so the tests depend on no fixed number of districts. The
    // argument is the province code, such as 55 for Samsun or 34 for İstanbul.
    int districtsOf(int province) {
        return static_cast<int>(
            MainConnection()
                .scalar(QStringLiteral("SELECT Count(*) FROM TblIlce WHERE SehKod = ?"), {province})
                .toInt());
    }

    // Goes through key events instead of setText, so the box's input checks and handlers run as
    // they do for a user. The old text is selected and deleted first, because typing would
    // otherwise add to it.
    static void replaceText(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        typeText(box, text);
    }

    // Qt's keyboard search joins keys that follow each other within this interval into one search
    // text. Waiting 60 ms longer lets the next search start anew; otherwise "is" could be taken as
    // a continuation of "sam" in the same list.
    static void waitPastTyping() { QTest::qWait(QApplication::keyboardInputInterval() + 60); }
};

// The window is not shown here, so what the checks find comes from the load alone, before an
// activation could read a company row.
TEST_F(CompanyCard, TheLoadFillsTheProvincesAndShowsTheEmptyPicture) {
    FrmFirma& w = card();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Firma Hesapları"));
    EXPECT_EQ(ui<QLineEdit>(w, "TXTBIL_KOD")->text(), QStringLiteral("1"));
    EXPECT_EQ(ui<QTabWidget>(w, "TabControl3")->currentIndex(), 0);
    EXPECT_EQ(ui<DataCombo>(w, "IL")->listRowCount(),
              MainConnection().scalar(QStringLiteral("SELECT Count(*) FROM TblIl")).toInt());
    // The provinces are listed but none is chosen, so there is no text to show and no province
    // whose districts ILCE could list.
    EXPECT_EQ(ui<DataCombo>(w, "IL")->selectedRow(), -1);
    EXPECT_EQ(ui<DataCombo>(w, "IL")->currentText(), QString());
    // Column 0 holds the code, column 1 the name that the user sees. The code is what selects the
    // districts later.
    EXPECT_EQ(ui<DataCombo>(w, "IL")->columnText(0, 0), QStringLiteral("1"));
    EXPECT_EQ(ui<DataCombo>(w, "IL")->columnText(0, 1), QStringLiteral("Adana"));
    EXPECT_EQ(ui<DataCombo>(w, "ILCE")->listRowCount(), 0);
    const QImage empty = LoadPicture(resimler() + QStringLiteral("/Bos.jpeg"));
    ASSERT_FALSE(empty.isNull());
    EXPECT_EQ(ui<PictureBox>(w, "picFile")->picture(), empty);
    // The dialog's file name follows the picture loaded last, which also makes it the place where
    // the next choice starts.
    EXPECT_EQ(w.cd.FileName, resimler() + QStringLiteral("/Bos.jpeg"));
}

TEST_F(CompanyCard, ChoosingAProvinceFillsItsDistrictsWithNoneSelected) {
    FrmFirma& w = card();
    showActive(w);
    ui<DataCombo>(w, "IL")->setFocus();
    // Three letters are enough to select the row. Its code in column 0, 55, then decides which
    // districts are listed.
    typeText(ui<DataCombo>(w, "IL"), QStringLiteral("sam"));
    EXPECT_EQ(ui<DataCombo>(w, "IL")->currentText(), QStringLiteral("Samsun"));
    EXPECT_EQ(ui<DataCombo>(w, "IL")->columnText(ui<DataCombo>(w, "IL")->selectedRow(), 0), QStringLiteral("55"));
    EXPECT_EQ(ui<DataCombo>(w, "ILCE")->listRowCount(), districtsOf(55));
    EXPECT_GE(ui<DataCombo>(w, "ILCE")->findInColumn(QStringLiteral("Atakum"), 1), 0);
    EXPECT_EQ(ui<DataCombo>(w, "ILCE")->selectedRow(), -1);

    // "is" finds İstanbul, not Isparta: the dotted and dotless I are letters of their own.
    waitPastTyping();
    ui<DataCombo>(w, "ILCE")->setFocus();
    typeText(ui<DataCombo>(w, "ILCE"), QStringLiteral("ata"));
    EXPECT_EQ(ui<DataCombo>(w, "ILCE")->currentText(), QStringLiteral("Atakum"));
    ui<DataCombo>(w, "IL")->setFocus();
    typeText(ui<DataCombo>(w, "IL"), QStringLiteral("is"));
    EXPECT_EQ(ui<DataCombo>(w, "IL")->currentText(), QStringLiteral("İstanbul"));
    EXPECT_EQ(ui<DataCombo>(w, "ILCE")->listRowCount(), districtsOf(34));
    // Atakum was chosen a moment ago and belongs to province 55. Filling the list for 34 has to
    // drop it from the selection and from the shown text, or a district of the wrong province
    // could be saved.
    EXPECT_EQ(ui<DataCombo>(w, "ILCE")->selectedRow(), -1);
    EXPECT_EQ(ui<DataCombo>(w, "ILCE")->currentText(), QString());
    EXPECT_TRUE(messages.empty());
}

TEST_F(CompanyCard, ActivationLoadsTheRowAndSavingWritesItBackWithDurumAndUyariUntouched) {
    // The row and the logo must be in place before showActive, because the card reads both when it
    // becomes active.
    insertCompany();
    // The old program stored its logos as Windows bitmaps under the ".jpeg" name.
    writeFile(logo(1), twoHalves(80, 60), "BMP");
    FrmFirma& w = card();
    showActive(w);
    EXPECT_EQ(ui<QLineEdit>(w, "OZEL_KOD")->text(), QStringLiteral("Ö-17"));
    EXPECT_EQ(ui<QLineEdit>(w, "CARI_ADI")->text(), QStringLiteral("Karadeniz Tekstil Ltd. Şti."));
    EXPECT_EQ(ui<QLineEdit>(w, "YETKILI")->text(), QStringLiteral("Ayşe Yılmaz"));
    EXPECT_EQ(ui<QLineEdit>(w, "TELEFON")->text(), QStringLiteral("0362 111 22 33"));
    EXPECT_EQ(ui<QLineEdit>(w, "FAX")->text(), QStringLiteral("0362 111 22 34"));
    EXPECT_EQ(ui<QLineEdit>(w, "CEP_TEL")->text(), QStringLiteral("0532 555 66 77"));
    EXPECT_EQ(ui<QPlainTextEdit>(w, "ACIKLAMA")->toPlainText(), QStringLiteral("Aylık ödeme"));
    EXPECT_EQ(ui<QPlainTextEdit>(w, "ADRES")->toPlainText(), QStringLiteral("Atatürk Bulvarı No: 5"));
    EXPECT_EQ(ui<DataCombo>(w, "IL")->currentText(), QStringLiteral("Samsun"));
    EXPECT_EQ(ui<DataCombo>(w, "ILCE")->listRowCount(), districtsOf(55));
    EXPECT_EQ(ui<DataCombo>(w, "ILCE")->currentText(), QStringLiteral("Atakum"));
    EXPECT_EQ(ui<QLineEdit>(w, "E_MAIL")->text(), QStringLiteral("info@example.com"));
    EXPECT_EQ(ui<QLineEdit>(w, "WEB")->text(), QStringLiteral("www.example.com"));
    EXPECT_EQ(ui<QPlainTextEdit>(w, "FATURA_ADRES")->toPlainText(), QStringLiteral("Sanayi Sitesi 3. Blok"));
    EXPECT_EQ(ui<QLineEdit>(w, "VERGI_DAIRE")->text(), QStringLiteral("19 Mayıs"));
    EXPECT_EQ(ui<QLineEdit>(w, "VERGI_NO")->text(), QStringLiteral("1234567890"));
    EXPECT_EQ(ui<QLineEdit>(w, "FATURA_UNVAN")->text(), QStringLiteral("Karadeniz Tekstil"));
    // DURUM and UYARI show nowhere.
    for (const QLineEdit* box : w.findChildren<QLineEdit*>())
        EXPECT_TRUE(box->text() != QStringLiteral("Pasif") && box->text() != QStringLiteral("Kara liste"));
    // 80 by 60 is the size of the stored logo, while the empty picture has 320 by 240. Size and
    // colours together show that the bitmap was read in spite of its suffix.
    EXPECT_EQ(ui<PictureBox>(w, "picFile")->picture().size(), QSize(80, 60));
    EXPECT_TRUE(isRedBlue(ui<PictureBox>(w, "picFile")->picture()));
    EXPECT_EQ(w.cd.FileName, logo(1));

    // Only the name and the district are edited. The checks after the save compare these two with
    // their new values and a choice of the other columns with their old ones.
    replaceText(ui<QLineEdit>(w, "CARI_ADI"), QStringLiteral("Karadeniz Örme"));
    ui<DataCombo>(w, "ILCE")->setFocus();
    typeText(ui<DataCombo>(w, "ILCE"), QStringLiteral("çar"));
    EXPECT_EQ(ui<DataCombo>(w, "ILCE")->currentText(), QStringLiteral("Çarşamba"));
    QTest::mouseClick(ui<QPushButton>(w, "BackstageButton7"), Qt::LeftButton);

    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(forms::isLoaded<FrmFirma>()); // saving closes the card
    // Read from the database now that the card is gone; w is not to be used from here on.
    db::Recordset row = company(1);
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.value(u"CARI_ADI").toString(), QStringLiteral("Karadeniz Örme"));
    EXPECT_EQ(row.value(u"ILCE").toString(), QStringLiteral("Çarşamba"));
    EXPECT_EQ(row.value(u"IL").toString(), QStringLiteral("Samsun"));
    EXPECT_EQ(row.value(u"FAX").toString(), QStringLiteral("0362 111 22 34"));
    EXPECT_EQ(row.value(u"CEP_TEL").toString(), QStringLiteral("0532 555 66 77"));
    EXPECT_EQ(row.value(u"OZEL_KOD").toString(), QStringLiteral("Ö-17"));
    // These two columns have no box, so a save that wrote the whole row from the boxes would lose
    // them.
    EXPECT_EQ(row.value(u"DURUM").toString(), QStringLiteral("Pasif"));
    EXPECT_EQ(row.value(u"UYARI").toString(), QStringLiteral("Kara liste"));
    // The logo file now holds real JPEG data of the same picture.
    EXPECT_EQ(formatOf(logo(1)), QByteArray("jpeg"));
    const QImage stored = LoadPicture(logo(1));
    EXPECT_EQ(stored.size(), QSize(80, 60));
    EXPECT_TRUE(isRedBlue(stored));
}

TEST_F(CompanyCard, ANewKeyKeepsTheBoxesAndSavingAddsTheRowAndTheShownPictureAsItsLogo) {
    FrmFirma& w = card();
    showActive(w);
    screenshot(w, QStringLiteral("company-card-empty"));
    // No row has key 7. Moving on to CARI_ADI takes the focus from the key box, and the save must
    // then insert a row instead of updating one.
    replaceText(ui<QLineEdit>(w, "TXTBIL_KOD"), QStringLiteral("7"));
    replaceText(ui<QLineEdit>(w, "CARI_ADI"), QStringLiteral("Yeni Firma"));
    QTest::mouseClick(ui<QPushButton>(w, "BackstageButton7"), Qt::LeftButton);
    EXPECT_TRUE(messages.empty());
    db::Recordset row = company(7);
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.value(u"CARI_ADI").toString(), QStringLiteral("Yeni Firma"));
    // DURUM has no box, so a new row leaves it null. IL does have one and is compared as text,
    // which must be empty.
    EXPECT_TRUE(row.value(u"DURUM").isNull());
    EXPECT_EQ(row.value(u"IL").toString(), QString()); // no province chosen
    EXPECT_EQ(formatOf(logo(7)), QByteArray("jpeg"));
    EXPECT_EQ(LoadPicture(logo(7)).size(), QSize(320, 240)); // the empty picture
    // The card started with key 1, so a logo here would mean that the save used the old key and
    // not the one typed.
    EXPECT_FALSE(QFile::exists(logo(1)));
}

TEST_F(CompanyCard, TheKeyBoxTakesOnlyAPositiveWholeNumberAndNoOtherKeyIsSaved) {
    FrmFirma& w = card();
    showActive(w);
    // The characters arrive one by one. The minus, the leading zero, the letter, the dots and the
    // slashes are refused, which leaves 1, 5 and 2.
    replaceText(ui<QLineEdit>(w, "TXTBIL_KOD"), QStringLiteral("-0a1.5/../2"));
    EXPECT_EQ(ui<QLineEdit>(w, "TXTBIL_KOD")->text(), QStringLiteral("152"));

    // An empty box, and a text that reached the box past its check, save nothing.
    for (const QString& key : {QString(), QStringLiteral("../../etc/x"), QStringLiteral("99999999999")}) {
        messages.clear();
        // setText bypasses the check made while typing, so the save itself has to refuse the key.
        // The three cases are no number at all, a path that would end up in the logo's file name,
        // and a number above the 32-bit range.
        ui<QLineEdit>(w, "TXTBIL_KOD")->setText(key);
        QTest::mouseClick(ui<QPushButton>(w, "BackstageButton7"), Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1u) << key;
        EXPECT_TRUE(messages[0].text.contains(QStringLiteral("Bil. Kod"))) << messages[0].text;
        EXPECT_EQ(messages[0].icon, forms::Icon::Critical);
        EXPECT_TRUE(w.isVisible());
    }
    // A refused key must stop both halves of the save: no row is added, and no file joins Bos.jpeg
    // in the pictures folder.
    EXPECT_EQ(MainConnection().scalar(QStringLiteral("SELECT Count(*) FROM TBLFIRMA")).toInt(), 0);
    EXPECT_EQ(QDir(resimler()).entryList(QDir::Files), QStringList{QStringLiteral("Bos.jpeg")});
}

TEST_F(CompanyCard, EkleShowsTheChosenPictureByItsContentAndACancelChangesNothing) {
    const QString chosen = folder.path() + QStringLiteral("/logo.JPG");
    writeFile(chosen, twoHalves(), "PNG"); // PNG data under a JPEG name
    FrmFirma& w = card();
    showActive(w);
    const QImage before = ui<PictureBox>(w, "picFile")->picture();
    QString shownFrom;
    // The chooser takes the place of the file dialog. It receives the dialog as the card has set
    // it up and returns the chosen path; an empty text means that the user cancelled.
    w.cd.chooser = [&](const CommonDialog& dialog) {
        shownFrom = dialog.FileName;
        return QString();
    };
    QTest::mouseClick(ui<QPushButton>(w, "Command1"), Qt::LeftButton);
    EXPECT_EQ(shownFrom, resimler() + QStringLiteral("/Bos.jpeg")); // starts from the file loaded last
    EXPECT_EQ(ui<PictureBox>(w, "picFile")->picture(), before);
    EXPECT_EQ(w.cd.FileName, resimler() + QStringLiteral("/Bos.jpeg"));
    EXPECT_EQ(w.cd.Filter,
              QStringLiteral("JPG Files(*.jpeg)|*.jpg|JPEG Files(*.jpeg)|*.jpg|GIF Files(*.gif)|*.gif|"
                             "Bitmap Files(*.bmp)|*.bmp|All Supported Files|*.jpeg;*.jpg;*.gif;*.bmp"));
    // The filter is a list of name and pattern pairs parted by bars. Each pair becomes one entry
    // of Qt's form with the pattern repeated in capitals, so "JPG Files(*.jpeg)|*.jpg" turns into
    // "JPG Files(*.jpeg) (*.jpg *.JPG)". Without the capitals a name such as "logo.JPG" could be
    // missed where file names are case-sensitive.
    EXPECT_TRUE(w.cd.fileDialogFilter().startsWith(QStringLiteral("JPG Files(*.jpeg) (*.jpg *.JPG);;")))
        << w.cd.fileDialogFilter();
    EXPECT_TRUE(w.cd.fileDialogFilter().endsWith(
        QStringLiteral("All Supported Files (*.jpeg *.JPEG *.jpg *.JPG *.gif *.GIF *.bmp *.BMP)")));

    w.cd.chooser = [&](const CommonDialog&) {
        return chosen;
    };
    QTest::mouseClick(ui<QPushButton>(w, "Command1"), Qt::LeftButton);
    EXPECT_EQ(ui<PictureBox>(w, "picFile")->picture().size(), QSize(64, 48));
    EXPECT_TRUE(isRedBlue(ui<PictureBox>(w, "picFile")->picture()));
    EXPECT_EQ(w.cd.FileName, chosen);
    EXPECT_FALSE(QFile::exists(logo(1))); // written only by saving

    // A file that holds no picture leaves the picture as it was.
    const QString text = folder.path() + QStringLiteral("/not-a-picture.jpg");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture here");
    file.close();
    w.cd.chooser = [&](const CommonDialog&) {
        return text;
    };
    QTest::mouseClick(ui<QPushButton>(w, "Command1"), Qt::LeftButton);
    EXPECT_TRUE(isRedBlue(ui<PictureBox>(w, "picFile")->picture()));
    // Neither the cancel nor the file without a picture brings up a message.
    EXPECT_TRUE(messages.empty());
}

TEST_F(CompanyCard, TemizleThenKaydetStoresTheEmptyPictureAsTheLogo) {
    insertCompany();
    SavePictureAsJpeg(twoHalves(), logo(1));
    FrmFirma& w = card();
    showActive(w);
    // An ASSERT, because the final check that the logo is gone proves nothing unless the logo was
    // on show to begin with.
    ASSERT_TRUE(isRedBlue(ui<PictureBox>(w, "picFile")->picture()));
    QTest::mouseClick(ui<QPushButton>(w, "Command2"), Qt::LeftButton);
    EXPECT_EQ(ui<PictureBox>(w, "picFile")->picture().size(), QSize(320, 240));
    QTest::mouseClick(ui<QPushButton>(w, "BackstageButton7"), Qt::LeftButton);
    EXPECT_TRUE(messages.empty());
    const QImage stored = LoadPicture(logo(1));
    const QImage empty = LoadPicture(resimler() + QStringLiteral("/Bos.jpeg"));
    ASSERT_EQ(stored.size(), QSize(320, 240));
    // Encoding the empty picture as JPEG again changes its pixels slightly, so the images are
    // compared at four points and not as a whole. The differences of red, green and blue may add
    // up to 24, for example 8 each. The size check above guarantees that the points lie inside the
    // stored image.
    for (const QPoint p : {QPoint(5, 5), QPoint(160, 120), QPoint(184, 104), QPoint(300, 220)}) {
        const QColor a = stored.pixelColor(p), b = empty.pixelColor(p);
        EXPECT_LE(
            std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 24)
            << p.x() << "," << p.y();
    }
    EXPECT_FALSE(isRedBlue(stored));
}

TEST_F(CompanyCard, AFailedSaveIsShownAndTheWindowStaysOpenWithItsContents) {
    insertCompany();
    FrmFirma& w = card();
    showActive(w);

    // No pictures folder: the row is stored, the logo is not, and the user is told.
    ASSERT_TRUE(QDir(resimler()).removeRecursively());
    replaceText(ui<QLineEdit>(w, "CARI_ADI"), QStringLiteral("İkinci Ünvan"));
    QTest::mouseClick(ui<QPushButton>(w, "BackstageButton7"), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("logosu kaydedilemedi"))) << messages[0].text;
    EXPECT_TRUE(messages[0].text.contains(logo(1))) << messages[0].text;
    EXPECT_EQ(messages[0].title, QStringLiteral("Tarvolin Senet Takip"));
    EXPECT_TRUE(forms::isLoaded<FrmFirma>());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(company(1).value(u"CARI_ADI").toString(), QStringLiteral("İkinci Ünvan"));

    // A database that refuses the row.
    messages.clear();
    // Now the row itself cannot be stored. The pictures folder is still missing as well, yet one
    // message is expected, so a failed row must end the save before the logo is reported too.
    MainConnection().execute(QStringLiteral("DROP TABLE TBLFIRMA"));
    replaceText(ui<QLineEdit>(w, "CARI_ADI"), QStringLiteral("Üçüncü"));
    QTest::mouseClick(ui<QPushButton>(w, "BackstageButton7"), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Firma kaydı yapılamadı."))) << messages[0].text;
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(ui<QLineEdit>(w, "CARI_ADI")->text(), QStringLiteral("Üçüncü"));
    // The fixture records attempts to end the program here; a failed save must not lead to one.
    EXPECT_TRUE(endCodes.empty());
}

TEST_F(CompanyCard, EnterMovesOnAsTabDoesAndNeverReachesABox) {
    FrmFirma& w = card();
    showActive(w);
    ui<QLineEdit>(w, "CARI_ADI")->setFocus();
    typeText(ui<QLineEdit>(w, "CARI_ADI"), QStringLiteral("Ünvan"));
    QTest::keyClick(ui<QLineEdit>(w, "CARI_ADI"), Qt::Key_Return);
    // The focus follows the tab order of the card, and the text checked next shows that the key
    // left no trace in the box.
    EXPECT_EQ(QApplication::focusWidget(), ui<QLineEdit>(w, "OZEL_KOD"));
    EXPECT_EQ(ui<QLineEdit>(w, "CARI_ADI")->text(), QStringLiteral("Ünvan"));

    // ADRES is on the second page of this tab control, and a widget on a hidden page does not get
    // the keyboard focus.
    ui<QTabWidget>(w, "TabControl5")->setCurrentIndex(1);
    ui<QPlainTextEdit>(w, "ADRES")->setFocus();
    typeText(ui<QPlainTextEdit>(w, "ADRES"), QStringLiteral("Cadde"));
    // Key_Enter is the key of the number pad, Key_Return the main one. A QPlainTextEdit inserts a
    // line break for either if the card lets it through, which the unchanged text rules out.
    QTest::keyClick(ui<QPlainTextEdit>(w, "ADRES"), Qt::Key_Enter);
    EXPECT_EQ(ui<QPlainTextEdit>(w, "ADRES")->toPlainText(), QStringLiteral("Cadde"));
    EXPECT_EQ(QApplication::focusWidget(), ui<DataCombo>(w, "IL"));

    // From the remarks on to "Kaydet", where Enter moves on again instead of pressing it.
    ui<QPlainTextEdit>(w, "ACIKLAMA")->setFocus();
    QTest::keyClick(ui<QPlainTextEdit>(w, "ACIKLAMA"), Qt::Key_Return);
    EXPECT_EQ(ui<QPlainTextEdit>(w, "ACIKLAMA")->toPlainText(), QString());
    EXPECT_EQ(QApplication::focusWidget(), ui<QPushButton>(w, "BackstageButton7"));
    QTest::keyClick(ui<QPushButton>(w, "BackstageButton7"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), ui<QPushButton>(w, "BackstageButton1"));
    // Had Enter pressed "Kaydet", the card would have closed and a row would have been stored; the
    // open window and the empty table show that it did not.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(MainConnection().scalar(QStringLiteral("SELECT Count(*) FROM TBLFIRMA")).toInt(), 0);
    // Enter in the last field goes round to the first.
    ui<QPushButton>(w, "Command2")->setFocus();
    QTest::keyClick(ui<QPushButton>(w, "Command2"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), ui<QLineEdit>(w, "TXTBIL_KOD"));
    // Enter chooses in the open province list, and Escape never closes the card.
    ui<DataCombo>(w, "IL")->setFocus();
    static_cast<QComboBox*>(ui<DataCombo>(w, "IL"))->showPopup();
    // The open list holds the focus, so the keys must be sent to it and not to the combo box. The
    // ASSERT makes sure that the list did open.
    QWidget* list = QApplication::focusWidget();
    ASSERT_NE(list, ui<DataCombo>(w, "IL"));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(QApplication::activePopupWidget());
    ASSERT_GE(ui<DataCombo>(w, "IL")->selectedRow(), 0);
    // The row was chosen with the arrow key, so its code is read back from column 0 instead of
    // being fixed here. The districts must belong to that province, as they do after typing.
    EXPECT_EQ(ui<DataCombo>(w, "ILCE")->listRowCount(), districtsOf(ui<DataCombo>(w, "IL")->columnText(ui<DataCombo>(w, "IL")->selectedRow(), 0).toInt()));
    QTest::keyClick(ui<DataCombo>(w, "IL"), Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(forms::isLoaded<FrmFirma>());
}

TEST_F(CompanyCard, ActivationComesBackOnlyFromAnotherFormOfTheProgram) {
    insertCompany();
    FrmFirma& w = card();
    showActive(w);
    // The edit stays in the box and the database keeps the old name. The text found after a visit
    // therefore tells what happened: "Düzenlendi" means that the card kept its contents, the
    // stored name that it loaded the row again.
    ui<QLineEdit>(w, "CARI_ADI")->setText(QStringLiteral("Düzenlendi"));
    ui<PictureBox>(w, "picFile")->setPicture(twoHalves());

    // Makes the other window active, closes it and returns to the card. The events still queued
    // are processed at the end, so that a reload triggered by the activation has run before the
    // caller checks the boxes.
    auto visitAndReturn = [&](QWidget& other) {
        showActive(other);
        other.close();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QCoreApplication::processEvents();
    };
    // A message box and a file dialog are no forms: the card keeps its edits and its picture.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Bilgi"), QStringLiteral("Bir mesaj"),
                    QMessageBox::Ok, &w);
    visitAndReturn(box);
    EXPECT_EQ(ui<QLineEdit>(w, "CARI_ADI")->text(), QStringLiteral("Düzenlendi"));
    QFileDialog files(&w);
    // Qt's own dialog is a widget of this program, which showActive can wait for; a native one
    // would not become active as this object's window.
    files.setOption(QFileDialog::DontUseNativeDialog);
    visitAndReturn(files);
    EXPECT_EQ(ui<QLineEdit>(w, "CARI_ADI")->text(), QStringLiteral("Düzenlendi"));
    EXPECT_TRUE(isRedBlue(ui<PictureBox>(w, "picFile")->picture()));

    // Another window of the program: coming back loads the row again.
    QDialog other;
    // QMessageBox and QFileDialog derive from QDialog too, so the card has to tell them from a
    // plain dialog like this one and cannot go by the base class.
    other.resize(200, 100);
    visitAndReturn(other);
    EXPECT_EQ(ui<QLineEdit>(w, "CARI_ADI")->text(), QStringLiteral("Karadeniz Tekstil Ltd. Şti."));
}

TEST_F(CompanyCard, AStoredProvinceNoLongerListedSelectsNoneAndKeepsTheDistricts) {
    // No province is called Atlantis, so IL has no row to select. The districts are filled for a
    // selected province, so ILCE stays empty and Merkez cannot be selected either.
    MainConnection().execute(QStringLiteral(
        "INSERT INTO TBLFIRMA (ID, CARI_ADI, IL, ILCE) VALUES (1, 'Eski', 'Atlantis', 'Merkez')"));
    FrmFirma& w = card();
    showActive(w);
    EXPECT_EQ(ui<QLineEdit>(w, "CARI_ADI")->text(), QStringLiteral("Eski"));
    EXPECT_EQ(ui<DataCombo>(w, "IL")->selectedRow(), -1);
    EXPECT_EQ(ui<DataCombo>(w, "ILCE")->listRowCount(), 0);
    EXPECT_EQ(ui<DataCombo>(w, "ILCE")->selectedRow(), -1);
    EXPECT_TRUE(messages.empty());
}

// A province or district that no list selects keeps its stored name when the card is saved; a
// province the user picks takes an unpicked district's name with it.
TEST_F(CompanyCard, SavingKeepsTheStoredProvinceAndDistrictThatTheUserDidNotPick) {
    // Opens the card on row 1, lets the caller edit it, saves, and returns the stored province and
    // district. The save unloads the card, so each call works on a newly loaded one that has read
    // the row again.
    auto saved = [this](const std::function<void(FrmFirma&)>& edit) {
        FrmFirma& w = card();
        showActive(w);
        edit(w);
        QTest::mouseClick(ui<QPushButton>(w, "BackstageButton7"), Qt::LeftButton);
        db::Recordset row = company(1);
        return std::pair(row.value(u"IL").toString(), row.value(u"ILCE").toString());
    };
    MainConnection().execute(QStringLiteral(
        "INSERT INTO TBLFIRMA (ID, CARI_ADI, IL, ILCE) VALUES (1, 'Eski', 'Atlantis', 'Merkez')"));
    // Nothing is edited and nothing is selected in either list. A save that wrote the empty
    // selections would wipe both names.
    EXPECT_EQ(saved([](FrmFirma&) {}), std::pair(QStringLiteral("Atlantis"), QStringLiteral("Merkez")));

    MainConnection().execute(
        QStringLiteral("UPDATE TBLFIRMA SET IL = 'Samsun', ILCE = 'Eski Köy' WHERE ID = 1"));
    // Here the province is listed and selected by the load, but Eski Köy is not among its
    // districts. A province that the user did not pick must not clear the district.
    EXPECT_EQ(saved([](FrmFirma& w) { EXPECT_EQ(ui<DataCombo>(w, "IL")->currentText(), QStringLiteral("Samsun")); }),
              std::pair(QStringLiteral("Samsun"), QStringLiteral("Eski Köy")));

    // Picking Ordu makes the stored district meaningless, since it was saved under Samsun. It is
    // therefore stored empty instead of being kept beside the new province.
    EXPECT_EQ(saved([](FrmFirma& w) {
                  ui<DataCombo>(w, "IL")->setFocus();
                  typeText(ui<DataCombo>(w, "IL"), QStringLiteral("ord"));
                  EXPECT_EQ(ui<DataCombo>(w, "IL")->currentText(), QStringLiteral("Ordu"));
              }),
              std::pair(QStringLiteral("Ordu"), QString()));
    EXPECT_TRUE(messages.empty());
}

TEST_F(CompanyCard, KapatClosesWithoutSavingAndShowModalReturns) {
    insertCompany();
    SavePictureAsJpeg(sampleLogo(), logo(1));
    bool shown = false;
    // ShowModal blocks until the card closes, so the steps are queued beforehand and run inside
    // its event loop. The click on "Kapat" at their end is what lets ShowModal return; without it
    // the test would hang.
    QTimer::singleShot(0, [&] {
        FrmFirma& w = card();
        shown = w.isVisible() && w.isModal();
        w.resize(w.size());
        screenshot(w, QStringLiteral("company-card-phones"));
        ui<QTabWidget>(w, "TabControl5")->setCurrentIndex(1);
        screenshot(w, QStringLiteral("company-card-address"));
        ui<QTabWidget>(w, "TabControl5")->setCurrentIndex(2);
        screenshot(w, QStringLiteral("company-card-invoice"));
        ui<QLineEdit>(w, "CARI_ADI")->setText(QStringLiteral("Kaydedilmeyecek"));
        QTest::mouseClick(ui<QPushButton>(w, "BackstageButton1"), Qt::LeftButton);
    });
    FrmFirma::ShowModal();
    // Checked after the return because the flag is set inside the event loop; it is still false if
    // the queued steps did not find a visible, modal card.
    EXPECT_TRUE(shown);
    EXPECT_FALSE(forms::isLoaded<FrmFirma>());
    EXPECT_EQ(company(1).value(u"CARI_ADI").toString(), QStringLiteral("Karadeniz Tekstil Ltd. Şti."));
}

// The data-bound combo box and BindDataSource on their own.
TEST_F(CompanyCard, BindDataSourceListsTheRowsByNameWithNothingSelected) {
    DataCombo combo;
    // Connected before the first binding, so a change event raised while the list is being filled
    // would be counted.
    QSignalSpy changes(&combo, &DataCombo::selectedRowChanged);
    BindDataSource(combo, MainConnection().query(QStringLiteral("select Kod,Ad from TblIl")));
    EXPECT_EQ(combo.listColumnCount(), 2);
    EXPECT_EQ(combo.displayColumn(), 1);
    EXPECT_TRUE(combo.isColumnHidden(0));
    EXPECT_FALSE(combo.isColumnHidden(1));
    EXPECT_EQ(combo.selectedRow(), -1);
    EXPECT_EQ(changes.count(), 0);

    const int istanbul = combo.findInColumn(QStringLiteral("İSTANBUL"), 1);
    ASSERT_GE(istanbul, 0);
    EXPECT_EQ(combo.columnText(istanbul, 1), QStringLiteral("İstanbul"));
    EXPECT_EQ(combo.findInColumn(QStringLiteral("istanbul"), 1), istanbul);
    EXPECT_EQ(combo.findInColumn(QStringLiteral("ıstanbul"), 1), -1);
    // The third argument is the row after which the search begins. The one match lies at that row,
    // so -1 also shows that the search does not wrap round to the start.
    EXPECT_EQ(combo.findInColumn(QStringLiteral("İstanbul"), 1, istanbul), -1); // searched after it
    EXPECT_EQ(combo.findInColumn(QStringLiteral("34"), 0), istanbul);
    // A position outside the list gives the empty text: row -1 is what selectedRow returns when
    // nothing is chosen, and column 5 lies beyond the two bound columns.
    EXPECT_EQ(combo.columnText(-1, 1), QString());
    EXPECT_EQ(combo.columnText(istanbul, 5), QString());

    combo.setSelectedRow(istanbul);
    EXPECT_EQ(combo.currentText(), QStringLiteral("İstanbul"));
    EXPECT_EQ(changes.count(), 1);
    // A row past the end of the list counts as no selection and does not leave the former row
    // selected.
    combo.setSelectedRow(10000);
    EXPECT_EQ(combo.selectedRow(), -1);

    // Binding again replaces the list and leaves no row selected, without a change event.
    combo.setSelectedRow(0);
    // Row 0 was selected so that the next binding has a selection to drop. Emptying the spy here
    // leaves only events raised by that binding to be counted.
    changes.clear();
    BindDataSource(
        combo, MainConnection().query(QStringLiteral("select Kod,Ad from TblIlce where SehKod = ?"), {55}));
    EXPECT_EQ(combo.listRowCount(), districtsOf(55));
    EXPECT_EQ(combo.selectedRow(), -1);
    EXPECT_EQ(changes.count(), 0);
}

} // namespace
