/*
 * Runs one matching MD5 check through the shown window, picturing it before and after.
 */
#include "window_fixture.hpp"

class SnapshotTest : public QObject {
    Q_OBJECT
private slots:
    void startAndMatch() {
        WindowFixture f;
        SampleFiles files;
        f.snapshot("start");
        f.type("E_Checksum", SampleFiles::kAbcMd5);
        f.type("E_FileName", files.abc);
        // Also waits for the digest worker, so the picture and comparison below see its result.
        f.click(f.button("B_Check"));
        f.snapshot("match");
        QCOMPARE(f.edit("E_FileHash")->text(), QString(SampleFiles::kAbcMd5));
    }
};

QTEST_MAIN(SnapshotTest)
#include "tst_snapshot.moc"
