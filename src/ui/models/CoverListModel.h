#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include "BannerEntity.h"
#include "ContentEntity.h"
#include "PlayletContentInfoEntity.h"

// Rows of drama covers, as every cover widget reads them. Shared by the pages that list dramas. A refresh
// changes only what changed: equal rows are left alone, a longer list that begins with the rows on screen
// inserts the new rows after them, so a view keeps its scroll position, hover and focus.
//
// With a `feedSize` (a grid's columns) the rows a longer list adds wait and go in one grid row at each
// `feed()`, which the view calls once a frame. A grid makes every cover inserted within its cache buffer at
// once, so a page let in whole makes a frame late.
class CoverListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a page controller")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(int feedSize READ feedSize WRITE setFeedSize NOTIFY feedSizeChanged)
    Q_PROPERTY(bool feeding READ feeding NOTIFY feedingChanged)
public:
    struct Cover {
        QString title;
        QString details;
        QString coverImg;
        QString episodeText;
        QString tags;
        // A banner's wide picture; empty for other rows.
        QString bigImg;
        // Where the user left a drama of their own lists; empty for other rows.
        QString positionText;
        bool operator==(const Cover&) const = default;
    };
    enum Role {
        TitleRole = Qt::UserRole + 1,
        DetailsRole,
        CoverImgRole,
        EpisodeTextRole,
        TagsRole,
        BigImgRole,
        PositionTextRole
    };

    explicit CoverListModel(QObject* parent = nullptr);

    static Cover coverOf(const ContentData& drama);
    static Cover coverOf(const PlayletContentInfoData& drama);
    static Cover coverOf(const BannerData& banner);
    // The count followed by "集全"; nothing before it when the count is missing.
    static QString episodeText(const std::optional<qint64>& totalEp);
    // "观看至第" + episode + "集"; nothing for a drama without a last-watched episode.
    static QString positionText(const PlayletContentInfoData& drama);

    template <class Drama>
    void reset(const QList<Drama>& dramas) {
        setCovers(coversOf(dramas));
    }
    // A later page: its rows go after those on screen.
    template <class Drama>
    void append(const QList<Drama>& dramas) {
        appendCovers(coversOf(dramas));
    }

    void setCovers(const QList<Cover>& covers);
    void appendCovers(const QList<Cover>& covers);
    void clear();
    // The rows a view has been given; rows still to be fed in are not among them.
    const QList<Cover>& covers() const { return _covers; }

    int feedSize() const { return _feedSize; }
    // 0 (or less) lets every added row in at once, and lets in any rows still waiting.
    void setFeedSize(int size);
    // Whether added rows are still waiting to be fed in.
    bool feeding() const { return !_pending.isEmpty(); }
    // Lets in the waiting rows up to the end of the next grid row.
    Q_INVOKABLE void feed();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void feedSizeChanged();
    void feedingChanged();

private:
    template <class Drama>
    static QList<Cover> coversOf(const QList<Drama>& dramas) {
        QList<Cover> covers;
        covers.reserve(dramas.size());
        for (const Drama& drama : dramas) covers.append(coverOf(drama));
        return covers;
    }

    void _setPending(QList<Cover> covers);
    void _insert(const QList<Cover>& covers);

    QList<Cover> _covers;
    QList<Cover> _pending;
    int _feedSize = 0;
};
