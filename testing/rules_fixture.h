#pragma once
// A fight on the scripted host: the surfaces, pictures and tables of start-up and a
// fresh world state, with helpers to place things, hold keys and run frames.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/m_function.h"
#include "platform/scripted/scripted_host.h"
#include "rules/draw_frame.h"
#include "rules/world_state.h"
#include "testing/game_setup.h"

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::PrepareGame(host);
    }

    // A bare field: ship at its start, guardian at its start standing still, nothing in
    // the air, no fire and no movement pattern, unless a test sets them.
    void BareField() {
        using namespace Module1;
        ActorX[0] = kShipStartX, ActorY[0] = kShipStartY, ActorDX[0] = 0, ActorDY[0] = 0;
        ActorX[1] = kGuardianStartX, ActorY[1] = kGuardianStartY, ActorDX[1] = 0, ActorDY[1] = 0;
        MovePattern = -1;
        ShotPattern = -1;
        FireInterval = FireCountdown = 10;
        BulletMax = 5;
        GuardianHP = 30;
        GuardianNo = 1;
        PlayState = kInPlay;
    }

    void StartArea(int area) {
        Module1::AreaNo = Module1::Int(area);
        Module1::ResetArea();
    }

    // Exactly these keys held from now on.
    void Hold(std::initializer_list<int> keys) {
        for (int vk : {M_Function::VK_LEFT, M_Function::VK_UP, M_Function::VK_RIGHT,
                       M_Function::VK_DOWN, M_Function::VK_SPACE, M_Function::VK_SHIFT,
                       M_Function::VK_CONTROL}) {
            bool held = false;
            for (int k : keys) held = held || k == vk;
            host.SetKey(vk, held);
        }
    }

    // One frame of the game loop.
    void RunFrame() { Module1::RunFrame(); }

    void PutShot(int slot, int x, int y) {
        Module1::ShotState[slot] = Module1::kShotFlying;
        Module1::ShotX[slot] = Module1::Int(x);
        Module1::ShotY[slot] = Module1::Int(y);
        Module1::ShotDX[slot] = 0;
        Module1::ShotDY[slot] = -32;
    }

    void PutBullet(int slot, int x, int y, int dx, int dy, int lunged = 0) {
        using Module1::Int;
        Module1::BulletOn[slot] = 1;
        Module1::BulletX[slot] = Int(x);
        Module1::BulletY[slot] = Int(y);
        Module1::BulletDX[slot] = Int(dx);
        Module1::BulletDY[slot] = Int(dy);
        Module1::BulletLunged[slot] = Int(lunged);
    }

    size_t HitSounds() const { return host.LogWith("wave wave04.wav 1").size(); }

    void TearDown() override { M_Function::UseHost(nullptr); }

    scripted::ScriptedHost host;
};
