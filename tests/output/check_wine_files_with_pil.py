"""Reads with Pillow the files that the file layer wrote under Wine (output_readback_tests) and
compares every pixel with the ones written beside them, as the read-back of the encoders' samples
does.

Run by ctest as: /usr/bin/python3 check_wine_files_with_pil.py READBACK_FOLDER WRITTEN_FOLDER
"""
import sys

sys.path.insert(0, sys.argv[1])
from check_with_pil import check_folder, pillow_checks  # noqa: E402

if __name__ == "__main__":
    sys.exit(check_folder(sys.argv[2], pillow_checks))
