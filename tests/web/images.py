"""Pixel checks on screenshots (PNG bytes or files), with Debian's python3-pil."""

import io
from dataclasses import dataclass

try:
    from PIL import Image, ImageChops
except ImportError:
    import sys

    sys.path.append("/usr/lib/python3/dist-packages")
    try:
        from PIL import Image, ImageChops
    except ImportError:
        Image = None


def missing_requirements():
    return None if Image is not None else "the Python module 'PIL' is missing (Debian package python3-pil)"


def load(png):
    """An RGB image from PNG bytes or a file path."""
    source = io.BytesIO(png) if isinstance(png, (bytes, bytearray)) else png
    with Image.open(source) as image:
        return image.convert("RGB")


def dominant_share(image):
    """The share of the pixels that have the picture's most common colour (1.0: one flat colour)."""
    colours = image.getcolors(maxcolors=image.width * image.height)
    return max(count for count, _ in colours) / (image.width * image.height)


@dataclass
class Fit:
    """How well a drawn shape of one colour fills a box: most of the box, little of its surroundings."""

    fill: tuple  # the box's most common colour
    inside: float  # share of the box's pixels near that colour
    ring: float  # share of the pixels of the band around the box near that colour


def _near(image, colour, tolerance):
    """How many pixels of `image` are within `tolerance` of `colour` in every channel."""
    r, g, b = ImageChops.difference(image, Image.new("RGB", image.size, colour)).split()
    largest = ImageChops.lighter(ImageChops.lighter(r, g), b)
    return sum(largest.histogram()[: tolerance + 1])


def fill_fit(image, box, band, tolerance=12):
    """The Fit of box = (left, top, right, bottom) with a `band`-pixel ring around it."""
    left, top, right, bottom = box
    outer = (
        max(0, left - band),
        max(0, top - band),
        min(image.width, right + band),
        min(image.height, bottom + band),
    )
    inside = image.crop(box)
    around = image.crop(outer)
    inside_area = inside.width * inside.height
    ring_area = around.width * around.height - inside_area
    if inside_area == 0 or ring_area <= 0:
        return Fit((0, 0, 0), 0.0, 0.0)
    fill = max(inside.getcolors(maxcolors=inside_area))[1]
    near_inside = _near(inside, fill, tolerance)
    near_ring = _near(around, fill, tolerance) - near_inside
    return Fit(fill, near_inside / inside_area, near_ring / ring_area)


@dataclass
class Difference:
    pixels: int
    over_tolerance: int  # pixels whose largest channel difference exceeds the tolerance
    mean: float  # mean of the largest channel difference over all pixels
    worst: int

    @property
    def share_over(self):
        return self.over_tolerance / self.pixels


def difference(a, b, tolerance):
    """Per-pixel comparison of two same-sized images: the largest of the three channel differences."""
    if a.size != b.size:
        raise ValueError(f"sizes differ: {a.size} and {b.size}")
    r, g, bl = ImageChops.difference(a, b).split()
    largest = ImageChops.lighter(ImageChops.lighter(r, g), bl)
    histogram = largest.histogram()
    pixels = a.width * a.height
    over = sum(histogram[tolerance + 1 :])
    mean = sum(value * count for value, count in enumerate(histogram)) / pixels
    worst = max((value for value, count in enumerate(histogram) if count), default=0)
    return Difference(pixels, over, mean, worst)


def difference_picture(a, b, path):
    """Writes a picture of where two images differ, amplified, for a person to look at."""
    ImageChops.difference(a, b).point(lambda v: min(255, v * 4)).save(path)
