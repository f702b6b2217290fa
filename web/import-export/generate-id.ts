// Ten to eleven base-36 digits of one random draw.
function randomFragment(): string {
  return Math.random().toString(36).substring(2, 15);
}

/** A new bookmark id of about 21 lower-case letters and digits; uniqueness is the caller's concern. */
export function generateId(): string {
  // Joined, not added: an added string is kept as its two halves, which the first look-up by id
  // copies into one, a cost every record of a large import would pay.
  return [randomFragment(), randomFragment()].join('');
}
