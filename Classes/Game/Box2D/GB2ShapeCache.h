#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"
#include "engine/io/FileSystem.h"

/// One fixture of a cached body: a Box2D fixture definition whose shape it owns, and the next one.
struct FixtureDef {
    std::unique_ptr<FixtureDef> next;  ///< the following fixture of the body, or null
    b2FixtureDef fixture;              ///< its shape points at `shape`
    std::unique_ptr<b2Shape> shape;    ///< a b2PolygonShape or b2CircleShape
};

/// A cached body: its fixtures in file order and the picture's anchor point.
struct BodyDef {
    std::unique_ptr<FixtureDef> fixtures;  ///< first fixture of the chain, null for none
    engine::Vec2 anchorPoint;              ///< as a fraction of the picture's size
};

/// The body outlines of the body files, converted to Box2D shapes once and added to bodies on request.
/// One cache for the whole process.
///
/// A body file is a property list of the physics-shape editor: "metadata" → "ptm_ratio", and "bodies"
/// mapping each body name to its "anchorpoint" and "fixtures". Content errors (an unreadable file, a
/// missing key, a polygon Box2D cannot take) give one log line naming the file and the body and skip
/// what is broken; nothing stops the program.
class GB2ShapeCache {
public:
    /// What one body file may hold: past these the whole file is refused with one line (the game's
    /// files hold one body of one to three polygons of at most 8 points).
    static constexpr std::size_t kMaxBodies = 64;
    static constexpr std::size_t kMaxPieces = 256;  ///< fixtures and polygons of one body
    static constexpr std::size_t kMaxPolygonPoints = 64;
    /// Every number of a body file (pixels, friction, density, restitution) lies within ±this.
    static constexpr float kMaxNumber = 100000.0f;

    /// The one cache, created empty on first use and never destroyed.
    static GB2ShapeCache* sharedGB2ShapeCache();

    /// Forgets every cached body.
    void reset();
    /// Reads the body file `file` (through the file search paths) and caches its bodies, polygon vertices
    /// scaled by (scaleX, scaleY); a name already cached is replaced. False when the file or its
    /// "metadata"/"bodies" cannot be read (logged); broken bodies, fixtures and polygons are skipped
    /// (logged) and do not make it fail.
    bool addShapesWithFile(const std::string& file, float scaleX, float scaleY);
    /// Creates on `body` one fixture per cached fixture of `name`, in file order. False when the name is
    /// not cached; the body then stays without fixtures. A missing name is logged once until `reset`.
    bool addFixturesToBody(b2Body* body, const std::string& name) const;
    /// The cached anchor point of `name`; the centre (0.5, 0.5) when the name is not cached (logged once
    /// until `reset`, like `addFixturesToBody`).
    engine::Vec2 anchorPointForShape(const std::string& name) const;

    /// The cached body `name`, or null.
    const BodyDef* getBodyDef(const std::string& name) const;
    /// Names of the cached bodies, sorted.
    std::vector<std::string> getBodyNames() const;
    /// The "ptm_ratio" of the last file read, in the file's pixels per metre.
    float getPtmRatio() const { return m_ptmRatio; }

    /// Loads the body file `file` as the board does (a fresh cache, scale 1) and makes a body of every
    /// body in it; the problems found, one line each, and in `bodies` the number of bodies cached. A file
    /// named "NAME_body.plist" must hold the body NAME, which is what the board asks for. Leaves the
    /// cache empty.
    std::vector<std::string> checkBodyFile(const std::string& file, int& bodies);

    /// Why Box2D's polygon `Set` would reject `vertices`, or empty when it takes them. `Set` makes the
    /// convex hull itself, so concave and collinear lists and near points are fine; it cannot take fewer
    /// than 3 or more than 8 points, a point that is not finite, fewer than 3 points once near ones are
    /// welded, or a hull without area. Box2D's assertions are on, so only polygons passing this may
    /// reach `Set`.
    static std::string polygonProblem(const std::vector<b2Vec2>& vertices);

private:
    GB2ShapeCache() = default;
    /// Drops the remembered last look-up; every change of the cached bodies calls it.
    void forgetLastFound();
    /// The cached body `name`; null, logged the first time since `reset`, when there is none.
    const BodyDef* findOrReport(const std::string& name) const;

    // One fixture of a prepared body file: what a load makes of it whatever the scale.
    struct PreparedPiece {
        std::string problem;  // a content error, logged on every load; the piece is skipped
        b2FixtureDef def;     // without a shape
        bool isCircle = false;
        std::vector<b2Vec2> points;  // polygon points, or the circle's centre, in pixels ÷ ptm ratio
        float radius = 0.0f;         // pixels ÷ ptm ratio
        int fixtureIndex = 0;
        int polygonIndex = 0;
    };
    struct PreparedBody {
        std::string name;
        std::string problem;  // logged on every load; the body is skipped
        engine::Vec2 anchorPoint;
        std::vector<PreparedPiece> pieces;
    };
    // A body file as it was last parsed, its point strings already read: a stage load only scales.
    struct PreparedFile {
        engine::FileBytes bytes;
        std::string problem;  // the file is no body file (logged on every load)
        float ptmRatio = 0.0f;
        std::string ptmLine;  // the debug line every load writes
        std::vector<PreparedBody> bodies;
    };

    /// The prepared body file `file`: parsed again only when its bytes differ from those of the last
    /// parse, since every stage load reads the same files with new scales. Null (logged) when the file
    /// cannot be read or parsed.
    const PreparedFile* readBodyFile(const std::string& file);
    /// What `root`, the parsed body file `file`, holds, with its content errors.
    static void prepare(const std::string& file, const engine::ValueMap& root, PreparedFile& prepared);

    std::map<std::string, std::unique_ptr<BodyDef>> m_shapeObjects;
    std::map<std::string, PreparedFile> m_parsedFiles;  // by full path; kept by `reset`
    mutable std::set<std::string> m_reportedNames;
    // The body found by the last look-up and its name, the key in m_shapeObjects.
    mutable const std::string* m_lastFoundName = nullptr;
    mutable const BodyDef* m_lastFound = nullptr;
    float m_ptmRatio = 0.0f;
};
