/*
 * Turns body property lists into Box2D shapes in two stages and hands them out by body name. The
 * first stage parses a file into pieces in metres, kept by path for as long as the file's bytes
 * stay the same; the second applies the content scale and the piece's scale on every load and
 * builds the shapes. Content errors travel as text inside the prepared data, so each load can log
 * them again. A file has to be loaded before its fixtures or anchor points can be asked for.
 * Look-ups share a memory of the last body found, which must be dropped whenever the cached bodies
 * change.
 */
#include "Game/Box2D/GB2ShapeCache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/FileUtils.h"
#include "engine/io/GeometryStrings.h"
#include "engine/io/PropertyList.h"
#include "engine/io/ReadLimits.h"

namespace {

const char* const kLogTag = "GB2ShapeCache";

// Where a content error lies, for the one log line it gets.
struct Place {
    // Both are references, so a Place must not outlive the strings it was made from.
    const std::string& file;
    const std::string& body;
};

void reportProblem(const Place& place, const std::string& problem) {
    engine::logPrint(engine::LogPriority::Error, kLogTag, "%s: body '%s': %s", place.file.c_str(),
                     place.body.c_str(), problem.c_str());
}

// The result points into `map` and is valid only as long as the map is. Null means the key is
// absent; a value of an unexpected type still comes back.
const engine::Value* findKey(const engine::ValueMap& map, const char* key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

// A number a body may hold: finite and within ±100,000 (pixels, or the fixture's settings).
bool isSane(float value) {
    return std::isfinite(value) && std::fabs(value) <= GB2ShapeCache::kMaxNumber;
}

bool isSane(const engine::Vec2& point) {
    return isSane(point.x) && isSane(point.y);
}

// A missing key and a value that is no array both count as 0 entries.
std::size_t entriesOf(const engine::ValueMap& map, const char* key) {
    const auto found = map.find(key);
    return found == map.end() || found->second.getType() != engine::Value::Type::Vector
               ? 0
               : found->second.asValueVector().size();
}

// Why the bodies of a file hold more than the loader takes (bodies per file, fixtures and polygons per
// body, points per polygon), or empty. Checked before any of it is converted, so that a hostile file
// costs one line and no Box2D work.
std::string limitProblem(const engine::ValueMap& bodies) {
    // The limit itself is allowed: 64 bodies pass, 65 refuse the file. The other two limits work
    // the same way.
    if (bodies.size() > GB2ShapeCache::kMaxBodies) {
        return std::to_string(bodies.size()) + " bodies, more than the limit of " +
               std::to_string(GB2ShapeCache::kMaxBodies);
    }
    for (const auto& [name, body] : bodies) {
        if (body.getType() != engine::Value::Type::Map) {
            continue;
        }
        const auto fixtures = body.asValueMap().find("fixtures");
        if (fixtures == body.asValueMap().end() ||
            fixtures->second.getType() != engine::Value::Type::Vector) {
            continue;
        }
        std::size_t pieces = 0;
        for (const engine::Value& fixture : fixtures->second.asValueVector()) {
            if (fixture.getType() != engine::Value::Type::Map) {
                // An entry that is no dictionary still counts as one piece, so a long list of them
                // reaches the limit too.
                ++pieces;
                continue;
            }
            const auto polygons = fixture.asValueMap().find("polygons");
            const bool hasPolygons = polygons != fixture.asValueMap().end() &&
                                     polygons->second.getType() == engine::Value::Type::Vector;
            // A fixture counts once per polygon, but at least once: three polygons count 3, a
            // circle or an empty polygon list counts 1. A body of 100 circles and one fixture with
            // 157 polygons comes to 257 and is refused.
            pieces += hasPolygons ? std::max<std::size_t>(1, entriesOf(fixture.asValueMap(), "polygons")) : 1;
            for (const engine::Value& polygon :
                 hasPolygons ? polygons->second.asValueVector() : engine::ValueVector{}) {
                // This limit is wider than Box2D's own. A polygon of 9 to 64 points passes here
                // and is later skipped alone by `polygonProblem`, while one of 65 points refuses
                // the whole file.
                if (polygon.getType() == engine::Value::Type::Vector &&
                    polygon.asValueVector().size() > GB2ShapeCache::kMaxPolygonPoints) {
                    return "body '" + name + "': a polygon of " +
                           std::to_string(polygon.asValueVector().size()) +
                           " points, more than the limit of " +
                           std::to_string(GB2ShapeCache::kMaxPolygonPoints);
                }
            }
        }
        if (pieces > GB2ShapeCache::kMaxPieces) {
            return "body '" + name + "': " + std::to_string(pieces) +
                   " fixtures and polygons, more than the limit of " +
                   std::to_string(GB2ShapeCache::kMaxPieces);
        }
    }
    return {};
}

// The fixture keys every fixture needs, whatever its type.
const char* const kFixtureKeys[] = {
    "filter_categoryBits", "filter_maskBits", "filter_groupIndex", "friction", "density",
    "restitution",         "isSensor",        "fixture_type"};

// The fixture's settings; null, with its problem handed to `addProblem`, when a key is missing.
template <typename AddProblem>
std::optional<b2FixtureDef> readFixtureDef(const engine::ValueMap& fixture, int index,
                                           AddProblem&& addProblem) {
    // Settles that every key is there before the `at` calls below, and before `prepare` reads
    // "fixture_type" the same way. Only the first missing key is reported.
    for (const char* key : kFixtureKeys) {
        if (!findKey(fixture, key)) {
            addProblem("fixture " + std::to_string(index) + " has no \"" + key + "\"; skipped");
            return std::nullopt;
        }
    }
    b2FixtureDef def;
    // The casts keep the low 16 bits: 65535 stays 0xFFFF, while 65536 becomes 0. The group index
    // is signed, so a negative group keeps its sign.
    def.filter.categoryBits = static_cast<std::uint16_t>(fixture.at("filter_categoryBits").asInt());
    def.filter.maskBits = static_cast<std::uint16_t>(fixture.at("filter_maskBits").asInt());
    def.filter.groupIndex = static_cast<std::int16_t>(fixture.at("filter_groupIndex").asInt());
    def.friction = fixture.at("friction").asFloat();
    def.density = fixture.at("density").asFloat();
    def.restitution = fixture.at("restitution").asFloat();
    def.isSensor = fixture.at("isSensor").asBool();
    if (!isSane(def.friction) || !isSane(def.density) || !isSane(def.restitution)) {
        addProblem(
            "fixture " + std::to_string(index) +
            ": \"friction\", \"density\" or \"restitution\" is not a finite number within ±100000; skipped");
        return std::nullopt;
    }
    return def;
}

// `last` is the tail of the chain, null while the body has no fixture. Adding at the tail keeps
// the fixtures in file order without walking the chain each time.
void appendFixture(BodyDef& body, FixtureDef*& last, const b2FixtureDef& def,
                   std::unique_ptr<b2Shape> shape) {
    auto fixture = std::make_unique<FixtureDef>();
    fixture->fixture = def;
    fixture->shape = std::move(shape);
    // The definition holds a plain pointer to the shape owned by the same node. Moving the node's
    // unique_ptr into the chain does not move the node, so the pointer stays valid.
    fixture->fixture.shape = fixture->shape.get();
    // Taken before the move below, which leaves `fixture` null.
    FixtureDef* added = fixture.get();
    if (last) {
        last->next = std::move(fixture);
    } else {
        body.fixtures = std::move(fixture);
    }
    last = added;
}

// The convex hull of `points` as Box2D's polygon `Set` wraps it: from the rightmost point (the lowest of
// equals), each next point the one with every other point on its left, the farthest of collinear ones.
// Empty when the wrap does not come back to its start.
std::vector<b2Vec2> giftWrap(const std::vector<b2Vec2>& points) {
    const std::size_t n = points.size();
    std::size_t start = 0;
    for (std::size_t i = 1; i < n; ++i) {
        // An extreme point is sure to be a corner of the hull, so the wrap can come back to it. In
        // the unit square this picks (1,0), since (1,1) ties on x but lies higher.
        if (points[i].x > points[start].x ||
            (points[i].x == points[start].x && points[i].y < points[start].y)) {
            start = i;
        }
    }
    std::vector<b2Vec2> hull;
    std::size_t current = start;
    do {
        // A hull cannot have more corners than there are points. Without this bound, rounding in
        // the cross products could lead the walk into a loop that never meets `start`.
        if (hull.size() == n) {
            return {};
        }
        hull.push_back(points[current]);
        // The first candidate is the lowest index other than `current`. The loop below may still
        // reach `current` itself, but its `v` is then zero and wins neither test.
        std::size_t next = current == 0 ? 1 : 0;
        for (std::size_t j = next + 1; j < n; ++j) {
            const b2Vec2 r = points[next] - points[current];
            const b2Vec2 v = points[j] - points[current];
            const float c = b2Cross(r, v);
            // A negative cross product puts point j to the right of the present candidate. Seen
            // from (0,0) with candidate (1,0), the point (1,-1) gives -1 and takes over; (2,0)
            // gives 0 but is farther, so it takes over as well and (1,0) drops out of the hull.
            if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared())) {
                next = j;
            }
        }
        current = next;
    } while (current != start);
    return hull;
}

// The hull's area as Box2D sums it for the centroid, in triangles from its first point.
float hullArea(const std::vector<b2Vec2>& hull) {
    float area = 0.0f;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const b2Vec2 a = hull[i] - hull[0];
        const b2Vec2 b = hull[(i + 1) % hull.size()] - hull[0];
        // The first and last triangles have a zero side and add nothing. The unit square gets 0.5
        // from each of the two between, 1 in all; the sum is positive because the wrap runs
        // counter-clockwise.
        area += 0.5f * b2Cross(a, b);
    }
    return area;
}

}  // namespace

GB2ShapeCache* GB2ShapeCache::sharedGB2ShapeCache() {
    // The static is only a pointer, so no destructor runs at exit and code that runs late can
    // still use the cache.
    static GB2ShapeCache* const cache = new GB2ShapeCache();
    return cache;
}

void GB2ShapeCache::reset() {
    // The remembered pointers lead into `m_shapeObjects` and would dangle after the clear below.
    // Pointers handed out by `getBodyDef` end here too.
    forgetLastFound();
    m_shapeObjects.clear();
    m_reportedNames.clear();
}

// The result points to a map entry, which stays in place when other files are added. Reading the
// same path again after its bytes changed overwrites that entry.
const GB2ShapeCache::PreparedFile* GB2ShapeCache::readBodyFile(const std::string& file) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string path = files.fullPathForFilename(file);
    // The file is read on every load; its kept parse serves as long as the bytes are the same.
    const auto cached = path.empty() ? m_parsedFiles.end() : m_parsedFiles.find(path);
    // A file whose content was refused is kept as well: while its bytes are unchanged, the entry
    // comes back with its `problem` set and nothing is parsed again.
    if (cached != m_parsedFiles.end() && files.getFileSystem().holds(path, cached->second.bytes)) {
        return &cached->second;
    }
    // One read of the file: its bytes are kept for the comparison above and parsed from memory.
    engine::LoadResult<engine::FileBytes> bytes =
        path.empty()
            ? engine::LoadResult<engine::FileBytes>::failure(file + ": file not found or unreadable")
            : engine::readAtMost(files.getFileSystem(), path, engine::limits::kPropertyListBytes, file);
    // A failed read is passed on as a failed parse, so the one branch below logs both kinds.
    engine::LoadResult<engine::ValueMap> read =
        bytes
            ? engine::PropertyList::readString(std::string(bytes.value().begin(), bytes.value().end()), file)
            : engine::LoadResult<engine::ValueMap>::failure(bytes.error());
    if (!read) {
        engine::logPrint(engine::LogPriority::Error, kLogTag, "%s: cannot read the body file: %s",
                         file.c_str(), read.error().c_str());
        // An older parse of this path stays in the map; it is served again only once the file's
        // bytes match it.
        return nullptr;
    }
    PreparedFile& prepared = m_parsedFiles[path.empty() ? file : path];
    // Emptied first, because `prepare` appends to `bodies` and writes `problem` only when there is
    // one; leftovers of the former parse would otherwise survive.
    prepared = PreparedFile();
    // Moved only now, since the parse above still needed the bytes. They are what the next call
    // compares the file with.
    prepared.bytes = std::move(bytes).value();
    prepare(file, read.value(), prepared);
    return &prepared;
}

// Expects a fresh `prepared`. On an early return `problem` is set, the ratio stays 0 and `bodies`
// stays empty.
void GB2ShapeCache::prepare(const std::string& file, const engine::ValueMap& root, PreparedFile& prepared) {
    const engine::Value* metadata = findKey(root, "metadata");
    const engine::Value* ptm = metadata ? findKey(metadata->asValueMap(), "ptm_ratio") : nullptr;
    const engine::Value* bodies = findKey(root, "bodies");
    if (!ptm || !bodies || bodies->getType() != engine::Value::Type::Map) {
        prepared.problem = file +
                           ": not a body file (needs \"metadata\" with "
                           "\"ptm_ratio\" and a \"bodies\" dictionary)";
        return;
    }
    const float ptmRatio = ptm->asFloat();
    // Every coordinate is divided by this ratio, so zero cannot pass. Written as a negated
    // comparison it also catches a value that is not a number; infinity needs the second test.
    if (!(ptmRatio > 0.0f) || !std::isfinite(ptmRatio)) {
        prepared.problem = file + ": \"ptm_ratio\" must be a positive number";
        return;
    }
    if (const std::string problem = limitProblem(bodies->asValueMap()); !problem.empty()) {
        prepared.problem = file + ": " + problem + "; the file is refused";
        return;
    }
    prepared.ptmRatio = ptmRatio;
    // Long enough for the largest float: 11 characters of text, 39 digits, the point, 6 decimals
    // and the closing zero make 58.
    char line[64];
    std::snprintf(line, sizeof line, "ptmRatio = %f", static_cast<double>(ptmRatio));
    prepared.ptmLine = line;

    for (const auto& [name, bodyValue] : bodies->asValueMap()) {
        // Added before any check, so that a broken body stays in the list and carries its problem
        // to every load.
        PreparedBody& body = prepared.bodies.emplace_back();
        body.name = name;
        const engine::ValueMap& bodyMap = bodyValue.asValueMap();
        const engine::Value* anchor = findKey(bodyMap, "anchorpoint");
        // Empty both when the key is missing and when its text is no point; the two cases share
        // one message below.
        const std::optional<engine::Vec2> anchorPoint =
            anchor ? engine::pointFromString(anchor->asString()) : std::nullopt;
        const engine::Value* fixtures = findKey(bodyMap, "fixtures");
        if (anchorPoint && !isSane(*anchorPoint)) {
            body.problem = "its \"anchorpoint\" is not a finite number within ±100000; skipped";
            continue;
        }
        if (!anchorPoint || !fixtures) {
            body.problem = "needs an \"anchorpoint\" point and a \"fixtures\" array; skipped";
            continue;
        }
        body.anchorPoint = *anchorPoint;
        int fixtureIndex = 0;
        for (const engine::Value& fixtureValue : fixtures->asValueVector()) {
            const engine::ValueMap& fixture = fixtureValue.asValueMap();
            auto addProblem = [&body](std::string problem) {
                // A problem takes a piece of its own, so it is logged in file order among the good
                // pieces.
                body.pieces.emplace_back().problem = std::move(problem);
            };
            const std::optional<b2FixtureDef> def = readFixtureDef(fixture, fixtureIndex, addProblem);
            if (!def) {
                // Counted for skipped fixtures too, so that messages name the place in the file:
                // after a skipped fixture 0, the next is still fixture 1.
                ++fixtureIndex;
                continue;
            }
            const std::string type = fixture.at("fixture_type").asString();
            if (type == "POLYGON") {
                int polygonIndex = 0;
                const engine::Value* polygons = findKey(fixture, "polygons");
                if (!polygons) {
                    addProblem("POLYGON fixture " + std::to_string(fixtureIndex) +
                               " has no \"polygons\"; skipped");
                }
                for (const engine::Value& polygon :
                     polygons ? polygons->asValueVector() : engine::ValueVector{}) {
                    // Each polygon becomes a Box2D fixture of its own with a copy of the shared
                    // settings. The reference holds only until `pieces` grows again, so nothing in
                    // the point loop may call `addProblem`.
                    PreparedPiece& piece = body.pieces.emplace_back();
                    piece.def = *def;
                    piece.fixtureIndex = fixtureIndex;
                    piece.polygonIndex = polygonIndex;
                    for (const engine::Value& point : polygon.asValueVector()) {
                        const std::optional<engine::Vec2> p = engine::pointFromString(point.asString());
                        if (!p) {
                            // Points read before the bad one stay in the piece, but a load looks
                            // at `problem` first and never uses them.
                            piece.problem = "polygon " + std::to_string(polygonIndex) + " of fixture " +
                                            std::to_string(fixtureIndex) +
                                            " a point is not of the form {x,y}; skipped";
                            break;
                        }
                        if (!isSane(*p)) {
                            piece.problem = "polygon " + std::to_string(polygonIndex) + " of fixture " +
                                            std::to_string(fixtureIndex) +
                                            ": a point is not a finite number within ±100000; skipped";
                            break;
                        }
                        // Pixels to metres here; the content scale and the piece's scale follow per load,
                        // in this order and in single precision.
                        piece.points.emplace_back(p->x / ptmRatio, p->y / ptmRatio);
                    }
                    ++polygonIndex;
                }
            } else if (type == "CIRCLE") {
                const engine::Value* circle = findKey(fixture, "circle");
                const engine::Value* radius = circle ? findKey(circle->asValueMap(), "radius") : nullptr;
                const engine::Value* position = circle ? findKey(circle->asValueMap(), "position") : nullptr;
                const std::optional<engine::Vec2> centre =
                    position ? engine::pointFromString(position->asString()) : std::nullopt;
                PreparedPiece& piece = body.pieces.emplace_back();
                piece.def = *def;
                piece.isCircle = true;
                piece.fixtureIndex = fixtureIndex;
                // A missing radius becomes 0, and a missing or unreadable position leaves `points`
                // empty. Neither sets `problem` here; `addShapesWithFile` finds and reports both.
                piece.radius = radius ? radius->asFloat() / ptmRatio : 0.0f;
                bool isSaneCircle = !radius || isSane(radius->asFloat());
                if (centre) {
                    piece.points.emplace_back(centre->x / ptmRatio, centre->y / ptmRatio);
                    // Back in pixels for the check.
                    const b2Vec2 kept = piece.points.back();
                    isSaneCircle = isSaneCircle && isSane(kept.x * ptmRatio) && isSane(kept.y * ptmRatio);
                }
                if (!isSaneCircle) {
                    piece.problem =
                        "CIRCLE fixture " + std::to_string(fixtureIndex) +
                        ": \"radius\" or \"position\" is not a finite number within ±100000; skipped";
                }
            } else {
                addProblem("Unknown fixtureType '" + type + "' of fixture " + std::to_string(fixtureIndex) +
                           "; skipped");
            }
            ++fixtureIndex;
        }
    }
}

bool GB2ShapeCache::addShapesWithFile(const std::string& file, float scaleX, float scaleY) {
    const PreparedFile* prepared = readBodyFile(file);
    if (!prepared) {
        return false;
    }
    if (!prepared->problem.empty()) {
        engine::logPrint(engine::LogPriority::Error, kLogTag, "%s", prepared->problem.c_str());
        return false;
    }
    // Reached only for an accepted file: a refused one leaves the former ratio and all cached
    // bodies as they were.
    m_ptmRatio = prepared->ptmRatio;
    engine::log("%s", prepared->ptmLine.c_str());

    const float contentScale = engine::Director::getInstance()->getContentScaleFactor();
    // One buffer serves all polygons; `Set` copies the points into the shape, so it can be cleared
    // for the next.
    std::vector<b2Vec2> vertices;
    for (const PreparedBody& source : prepared->bodies) {
        const Place place{file, source.name};
        if (!source.problem.empty()) {
            reportProblem(place, source.problem);
            // A skipped body does not touch the cache, so one of the same name from an earlier
            // load stays available.
            continue;
        }
        auto body = std::make_unique<BodyDef>();
        body->anchorPoint = source.anchorPoint;
        FixtureDef* last = nullptr;
        for (const PreparedPiece& piece : source.pieces) {
            if (!piece.problem.empty()) {
                reportProblem(place, piece.problem);
            } else if (piece.isCircle) {
                const float r = piece.radius / contentScale;
                // The negated comparison covers the 0 of a missing radius, a negative radius and a
                // value that is not a number.
                if (piece.points.empty() || !(r > 0.0f)) {
                    reportProblem(place, "CIRCLE fixture " + std::to_string(piece.fixtureIndex) +
                                             " needs a positive \"radius\" and a \"position\"; skipped");
                } else {
                    // Circles keep their size whatever the piece's scale.
                    auto shape = std::make_unique<b2CircleShape>();
                    shape->m_radius = r;
                    // The centre leaves out `scaleX` and `scaleY` too, unlike polygon points.
                    shape->m_p.Set(piece.points[0].x / contentScale, piece.points[0].y / contentScale);
                    appendFixture(*body, last, piece.def, std::move(shape));
                }
            } else {
                vertices.clear();
                for (const b2Vec2& point : piece.points) {
                    // With a ratio of 32, a content scale of 2 and `scaleX` 0.5, pixel 64 was kept
                    // as 2, becomes 1 here and ends as 0.5.
                    vertices.emplace_back((point.x / contentScale) * scaleX,
                                          (point.y / contentScale) * scaleY);
                }
                // Checked after scaling, because the scale decides the outcome: a small one can
                // bring points within the weld distance, and 0 merges them all. A negative one
                // mirrors the points, which the hull then puts in order again.
                const std::string problem = polygonProblem(vertices);
                if (!problem.empty()) {
                    reportProblem(place, "polygon " + std::to_string(piece.polygonIndex) + " of fixture " +
                                             std::to_string(piece.fixtureIndex) + " " + problem +
                                             "; skipped");
                } else {
                    auto shape = std::make_unique<b2PolygonShape>();
                    shape->Set(vertices.data(), static_cast<int32>(vertices.size()));
                    appendFixture(*body, last, piece.def, std::move(shape));
                }
            }
        }
        // Must come before the assignment, which destroys a former body of this name that
        // `m_lastFound` may still point to.
        forgetLastFound();
        // Stored even when every piece was skipped. Such a body counts as cached, and
        // `addFixturesToBody` returns true for it without creating a fixture.
        m_shapeObjects[source.name] = std::move(body);
    }
    return true;
}

void GB2ShapeCache::forgetLastFound() {
    m_lastFoundName = nullptr;
    m_lastFound = nullptr;
}

const BodyDef* GB2ShapeCache::findOrReport(const std::string& name) const {
    const BodyDef* def = getBodyDef(name);
    // Bodies are remade on every touch; one line per missing name is enough.
    if (!def && m_reportedNames.insert(name).second) {
        engine::logPrint(engine::LogPriority::Error, kLogTag,
                         "no body '%s' is cached (its body file was not loaded): its bodies have no fixtures",
                         name.c_str());
    }
    return def;
}

bool GB2ShapeCache::addFixturesToBody(b2Body* body, const std::string& name) const {
    const BodyDef* def = findOrReport(name);
    if (!def) {
        return false;
    }
    for (const FixtureDef* fixture = def->fixtures.get(); fixture; fixture = fixture->next.get()) {
        // Box2D clones the shape, so the cache keeps its own and can serve many bodies, and a
        // later `reset` leaves existing bodies intact. The world must not be in the middle of a
        // step, when `CreateFixture` asserts.
        body->CreateFixture(&fixture->fixture);
    }
    return true;
}

engine::Vec2 GB2ShapeCache::anchorPointForShape(const std::string& name) const {
    const BodyDef* def = findOrReport(name);
    if (!def) {
        return engine::Vec2{0.5f, 0.5f};
    }
    return def->anchorPoint;
}

const BodyDef* GB2ShapeCache::getBodyDef(const std::string& name) const {
    // Every body is made with two look-ups of its name, fixtures and anchor, one after the other.
    if (m_lastFoundName && *m_lastFoundName == name) {
        return m_lastFound;
    }
    const auto found = m_shapeObjects.find(name);
    if (found == m_shapeObjects.end()) {
        return nullptr;
    }
    // Map entries do not move when others are added, so both pointers hold until the entry is
    // replaced or cleared. This writes mutable members in a const method, so look-ups from several
    // threads are not independent.
    m_lastFoundName = &found->first;
    m_lastFound = found->second.get();
    return m_lastFound;
}

std::vector<std::string> GB2ShapeCache::getBodyNames() const {
    std::vector<std::string> names;
    for (const auto& entry : m_shapeObjects) {
        names.push_back(entry.first);
    }
    return names;
}

std::vector<std::string> GB2ShapeCache::checkBodyFile(const std::string& file, int& bodies) {
    std::vector<std::string> problems;
    reset();
    {
        engine::LogCapture log;
        // The result can be ignored: each failure also logs an error, which the loop below
        // collects.
        addShapesWithFile(file, 1.0f, 1.0f);
        for (const engine::LogRecord& record : log.records()) {
            if (record.tag == kLogTag && record.priority >= engine::LogPriority::Warn) {
                problems.push_back(record.message);
            }
        }
    }
    // Taken before the closing `reset` empties the map.
    bodies = static_cast<int>(m_shapeObjects.size());
    // Without a slash the search gives `npos`, and adding 1 wraps to 0, so the whole name is kept.
    // "stage/crate_body.plist" becomes "crate_body.plist" here and "crate" below.
    const std::string base = file.substr(file.find_last_of('/') + 1);
    const std::string suffix = "_body.plist";
    // Strictly longer, so a file named just "_body.plist", which names no body, is not checked for
    // one.
    if (base.size() > suffix.size() &&
        base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0) {
        const std::string expected = base.substr(0, base.size() - suffix.size());
        // Asked only after a load without problems, since otherwise the missing body may just
        // follow from one already listed.
        if (problems.empty() && !getBodyDef(expected)) {
            problems.push_back(file + ": no body '" + expected + "', the name the board asks for");
        }
    }
    // A scratch world that is never stepped. It runs the real Box2D calls on every cached shape
    // and frees its bodies when it goes out of scope.
    b2World world(b2Vec2(0.0f, 0.0f));
    for (const auto& [name, def] : m_shapeObjects) {
        b2BodyDef bodyDef;
        bodyDef.type = b2_dynamicBody;
        b2Body* body = world.CreateBody(&bodyDef);
        addFixturesToBody(body, name);
        // Catches a body whose fixture list was empty or whose pieces were all skipped.
        if (!body->GetFixtureList()) {
            problems.push_back(file + ": body '" + name + "' has no fixtures");
        }
    }
    reset();
    return problems;
}

std::string GB2ShapeCache::polygonProblem(const std::vector<b2Vec2>& vertices) {
    const std::size_t count = vertices.size();
    if (count < 3 || count > static_cast<std::size_t>(b2_maxPolygonVertices)) {
        return "has " + std::to_string(count) + " points (Box2D takes 3 to " +
               std::to_string(b2_maxPolygonVertices) + ")";
    }
    for (const b2Vec2& v : vertices) {
        // Has to come before the welding: a distance that is not a number compares false, so such
        // a point would be kept.
        if (!v.IsValid()) {
            return "has a point that is not a finite number";
        }
    }
    // What `Set` does with the points, where its assertions would stop: it merges points closer than
    // half the linear slop, wraps the rest in their convex hull and needs that hull to have an area.
    std::vector<b2Vec2> points;
    const float weld = 0.5f * b2_linearSlop;
    for (const b2Vec2& v : vertices) {
        // Compared with the kept points only, so the order matters. With a slop of 0.005 the weld
        // distance is 0.0025: of points at 0, 0.002 and 0.004 on a line, the second merges into
        // the first, but the third is kept.
        const bool near = std::any_of(points.begin(), points.end(), [&](const b2Vec2& kept) {
            return b2DistanceSquared(v, kept) < weld * weld;
        });
        if (!near) {
            points.push_back(v);
        }
    }
    if (points.size() < 3) {
        return "has fewer than 3 points once those closer than Box2D's weld distance are merged";
    }
    const std::vector<b2Vec2> hull = giftWrap(points);
    // Points on one line leave two corners: (0,0), (1,0) and (2,0) wrap from (2,0) to (0,0) and
    // back. An unfinished wrap gives none and ends here too.
    if (hull.size() < 3) {
        return "collapses to a line: its hull has no area";
    }
    // Three corners can still be too thin: (0,0), (0.006,0) and (0.003,0.00003) are far enough
    // apart to stay, yet their area of 0.00000009 lies below `b2_epsilon`, about 0.00000012.
    if (!(hullArea(hull) > b2_epsilon)) {
        return "has no area";
    }
    return {};
}
