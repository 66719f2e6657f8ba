#pragma once
// One linked shader program and its uniforms by name. GL names stay plain
// numbers here so that no header outside render/ needs the GL headers.
#include <string>
#include <unordered_map>

#include "platform/core/Math.h"

class GlProgram {
public:
    // Compiles and links; a failure is logged once with the shader's log and leaves an empty program.
    GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool valid() const { return program_ != 0; }
    void use() const;

    void set(const char* uniform, int value);
    void set(const char* uniform, float value);
    void set(const char* uniform, Vec2 value);
    void set(const char* uniform, Vec3 value);
    void set(const char* uniform, Color value);
    void set(const char* uniform, const Mat4& value);
    void setArray(const char* uniform, const Vec3* values, int count);
    void setArray(const char* uniform, const float* values, int count);
    void setArray(const char* uniform, const Mat4* values, int count);

private:
    int location(const char* uniform);

    unsigned program_ = 0;
    std::unordered_map<std::string, int> locations_;
};
