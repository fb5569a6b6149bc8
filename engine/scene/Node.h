// Node: the base of everything in a scene. A node owns its children (each retained) and
// holds its parent, texture, actions and schedule entry; cleanup() breaks all of these links
// recursively, which is what lets a tree die (see Ref.h). Drawing is in NodeDraw.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/render/Colors.h"

namespace brindle {

class Action;
class CallBack;
class ScheduleEntry;
class Texture;
class PoligonBufferArray2D;
struct QuadSlot;

// Traversal flags passed from parent to child while drawing.
enum DrawFlags : uint32_t {
    TransformChanged = 1,  // an ancestor rebuilt its world state this frame
    ColorChanged = 2,      // an ancestor rewrote its vertex colours this frame
};

class Node : public Ref {
public:
    static Node* create();
    ~Node() override;

    virtual void init();
    virtual void onEnter() {}
    virtual void onExit() {}
    virtual void cleanup();
    virtual void update();
    virtual void receive(const std::string& message) { (void)message; }
    virtual bool query(const std::string& question) { (void)question; return false; }
    virtual void draw(const WorldState& parentState, uint32_t flags);
    // Adds what this node type holds to its capture dump (class, transform and children are
    // written by the inspector itself).
    virtual void inspect(nlohmann::ordered_json& out) const { (void)out; }

    // Tree operations.
    void addChild(Node* child);
    void addChild(Node* child, const char* name);
    void addChild(Node* child, const char* name, int z);
    void removeChild(Node* child);  // swaps the last child into the hole; used by the removal queue
    Node* getChildByName(const std::string& name) const;
    void getChildrenByName(const std::string& name, std::vector<Node*>& out) const;
    void removeChildrenByName(const std::string& name);
    Rect getBoundingBox() const;

    // Actions and scheduled callbacks.
    void runAction(Action* action);
    void runAction(Action* action, const char* tag);
    void stopAction(Action* action);
    void schedule(CallBack* callback, float delay, float interval);
    CallBack* createUpdateCallBack();

    // Drawing.
    void drawTree();  // entry point for the current scene
    void updateQuad();
    // Makes a node whose init has not run into a textured sprite showing the whole image.
    void initTextured(const std::string& textureName);

    // Fields, in the order the engine documents them.
    Vec2 position{0.0f, 0.0f};
    Vec2 size{0.0f, 0.0f};
    uint32_t color = Colors::White;
    std::vector<Action*> actions;  // each retained
    std::vector<Node*> children;   // each retained
    Node* parent = nullptr;        // retained
    int z = 0;
    std::string name = "defaultTag";
    Vec2 anchor{0.5f, 0.5f};
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};
    bool visible = true;
    bool transformDirty = true;
    bool colorDirty = true;
    bool flippedX = false;
    std::unique_ptr<PoligonBufferArray2D> batch;
    QuadSlot* quad = nullptr;
    WorldState worldState;
    Texture* texture = nullptr;  // retained
    Rect textureRect{0.0f, 0.0f, 1.0f, 1.0f};
    ScheduleEntry* scheduleEntry = nullptr;

    Node();  // use create(): construction alone neither registers nor initialises

protected:
    void createBatch();  // the node's one-quad batch, shared by every init path
    void drawChildren(uint32_t flags);
    // The transform step's arithmetic: worldState from the parent's state, then updateQuad().
    // Flags and dirty bits are the caller's business.
    void composeWorldState(const WorldState& parentState);

private:
    // The world rotation whose sine and cosine worldState holds (its bits: -0 and 0 differ in
    // their sines), so that a node that moves without turning computes neither.
    uint32_t trigRotationBits_ = 0;
    bool trigKnown_ = false;
};

// Sorts children by ascending z in place; equal z keep their order (32 children or fewer).
void sortChildrenByZ(std::vector<Node*>& children);

}  // namespace brindle
