/*
 * Builds a shader program from vertex and fragment source and sets its uniforms by name. The
 * constructor compiles both stages, links them and logs what failed; after a failure program_
 * stays 0 and the object can still be called, with its uniform writes ignored. The setters write
 * to whichever program is current, so use() has to come before them.
 */
#include "platform/windowed/render/GlProgram.h"

#include <GL/glew.h>

#include <vector>

#include "platform/base/FaceLog.h"

namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the closing zero. With an empty log one zero byte is still
    // allocated, so the text ends properly.
    std::vector<char> text(std::size_t(length > 0 ? length : 1), '\0');
    if (isProgram) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

// Returns 0 on failure, after logging the reason with the stage, so the constructor can try both
// stages and report errors in each.
GLuint compile(const std::string& name, GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    FaceLog::error("shader " + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " +
                          infoLog(shader, false));
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = compile(name, GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (vertex && fragment) {
        program_ = glCreateProgram();
        glAttachShader(program_, vertex);
        glAttachShader(program_, fragment);
        glLinkProgram(program_);
        GLint ok = GL_FALSE;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            FaceLog::error("shader " + name + " (link): " + infoLog(program_, true));
            glDeleteProgram(program_);
            program_ = 0;
        }
    }
    // Both stages are released whether or not the link worked. Shaders attached to a linked
    // program are only marked here, and go when the program is deleted.
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
}

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

void GlProgram::use() const { glUseProgram(program_); }

// Looks each name up in GL once and remembers the answer, which holds because the program is never
// linked again. A name GL does not know is remembered as -1, and GL silently ignores writes to
// that location.
int GlProgram::location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    const int at = program_ ? glGetUniformLocation(program_, uniform) : -1;
    locations_.emplace(uniform, at);
    return at;
}

void GlProgram::set(const char* uniform, int value) { glUniform1i(location(uniform), value); }
void GlProgram::set(const char* uniform, float value) { glUniform1f(location(uniform), value); }
void GlProgram::set(const char* uniform, Vec2 value) { glUniform2f(location(uniform), value.x, value.y); }
void GlProgram::set(const char* uniform, Vec3 value) { glUniform3f(location(uniform), value.x, value.y, value.z); }
void GlProgram::set(const char* uniform, Color value) {
    glUniform4f(location(uniform), value.r, value.g, value.b, value.a);
}
void GlProgram::set(const char* uniform, const Mat4& value) {
    // GL_FALSE means no transposing: the floats of m are handed over in the column-by-column order
    // GL expects.
    glUniformMatrix4fv(location(uniform), 1, GL_FALSE, value.m);
}
// The count is checked first because values[0] must not be touched when the array is empty. GL
// reads count * 3 consecutive floats from there, so Vec3 has to stay three packed floats.
void GlProgram::setArray(const char* uniform, const Vec3* values, int count) {
    if (count > 0) glUniform3fv(location(uniform), count, &values[0].x);
}
void GlProgram::setArray(const char* uniform, const float* values, int count) {
    if (count > 0) glUniform1fv(location(uniform), count, values);
}
void GlProgram::setArray(const char* uniform, const Mat4* values, int count) {
    if (count > 0) glUniformMatrix4fv(location(uniform), count, GL_FALSE, values[0].m);
}
