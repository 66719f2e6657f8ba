#!/usr/bin/env python3
"""Writes every model, texture and sound of the game into the assets folder.
Deterministic: the same files every run. Usage: make_assets.py ASSETS_DIR"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import models  # noqa: E402
import sounds  # noqa: E402
import textures  # noqa: E402


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    for sub in ("models", "textures", "sounds"):
        os.makedirs(os.path.join(root, sub), exist_ok=True)
    for name, model in models.all_models().items():
        model.write(os.path.join(root, "models", name + ".glb"))
    for name, (w, h, px) in textures.all_textures().items():
        textures.write_png(os.path.join(root, "textures", name + ".png"), w, h, px)
    table, as_ogg = sounds.all_sounds()
    sox = shutil.which("sox")
    for name, samples in table.items():
        wav = os.path.join(root, "sounds", name + ".wav")
        sounds.write_wav(wav, samples)
        if name in as_ogg:
            if not sox:
                sys.exit("sox is needed to write " + name + ".ogg (apt-get install sox libsox-fmt-all)")
            # Fixed quality and no comment tags, so the file is the same every run.
            subprocess.run([sox, wav, "-C", "3", os.path.join(root, "sounds", name + ".ogg")], check=True)
            os.remove(wav)
    print("wrote models, textures and sounds into", os.path.abspath(root))


if __name__ == "__main__":
    main()
