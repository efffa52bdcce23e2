// The nodes that picture the playfield: the ball batch the renderer draws, the bands and the locked-row covers.
#include <gtest/gtest.h>

#include "playfield_scene.h"

namespace halvane {
namespace {

using test::PlayfieldScene;

TEST(BallBatch, ADrawnFrameHoldsEveryActiveBallWithItsPlaceSizeColourAndMark) {
  PlayfieldScene scene;
  Node* node = scene.game.scene.Find("ballLayer");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->kind, NodeKind::BallBatch);
  int plain = scene.Drop(2, {-3, -8}, 1);
  int vip = scene.Drop(5, {3, -8}, 1);
  scene.main.ball.picture[vip] = BallPicture::Vip;
  scene.field.SetBallScale(vip, 1.5f);
  scene.Run(1.0 / 60);
  scene.game.PrepareDraw();
  ASSERT_TRUE(node->balls);
  const BallBatch& b = *node->balls;
  ASSERT_EQ(b.count, 2);
  const BallPool& pool = scene.main.ball;
  struct Case {
    int slot, entry;
    float scale;
    const char* mark;
  } cases[] = {{plain, 0, 1, nullptr}, {vip, 1, 1.5f, "mark_vip"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(b.position[c.entry].x, pool.position[c.slot].x);
    EXPECT_EQ(b.position[c.entry].y, pool.position[c.slot].y);
    EXPECT_FLOAT_EQ(b.radius[c.entry], scene.field.layout.ballRadius * c.scale);
    EXPECT_EQ(b.color[c.entry].r, pool.color[c.slot].r);
    EXPECT_EQ(b.color[c.entry].b, pool.color[c.slot].b);
    EXPECT_EQ(b.sprites[b.sprite[c.entry]], "ball");
    if (c.mark) EXPECT_EQ(b.sprites.at(b.mark[c.entry]), c.mark);
    else EXPECT_LT(b.mark[c.entry], 0);
  }
  // A ball given back leaves the batch at the next drawn frame.
  scene.field.DeactivateBall(plain);
  scene.main.ball.objectActive[plain] = false;
  scene.Run(1.0 / 60);
  scene.game.PrepareDraw();
  EXPECT_EQ(b.count, 1);
  EXPECT_EQ(b.sprites.at(b.mark[0]), "mark_vip");
}

TEST(PlayfieldView, ALockedStageIsCoveredAndItsCoverGoesWhenItOpens) {
  PlayfieldScene scene;
  scene.Unlock(1);
  scene.Run(1.0 / 60);
  scene.game.PrepareDraw();
  const PlayfieldView& v = scene.field.view;
  ASSERT_NE(v.covers, nullptr);
  EXPECT_EQ(v.covers->parent, &scene.game.scene.WorldTop());  // over the balls and everything else
  EXPECT_EQ(scene.game.scene.World().children.front(), v.bands);  // behind everything in the world
  EXPECT_FALSE(v.cover[0]->shown);
  EXPECT_TRUE(v.cover[1]->shown);
  Color lockedTop = v.band[1]->color;
  scene.Unlock(2);
  scene.Run(1.0 / 60);
  scene.game.PrepareDraw();
  EXPECT_FALSE(v.cover[1]->shown);
  EXPECT_TRUE(v.cover[2]->shown);
  EXPECT_NE(v.band[1]->color.r, lockedTop.r);
  // The band and its cover share one rectangle.
  EXPECT_EQ(v.cover[2]->size.x, v.band[2]->size.x);
  EXPECT_EQ(v.cover[2]->position.y, v.band[2]->position.y);
}

}  // namespace
}  // namespace halvane
