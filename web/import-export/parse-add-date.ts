// Beyond 100,000,000 days from the epoch a Date cannot hold the moment.
const LAST_SECOND = 8_640_000_000_000;

/** A browser file's ADD_DATE (seconds since 1970) as ISO-8601 text; the fallback when unusable. */
export function parseAddDate(value: string | null | undefined, fallback: string): string {
  if (!value) return fallback;
  // parseInt skips leading white space, takes a sign and stops at the first non-digit.
  const seconds = parseInt(value, 10);
  if (!Number.isFinite(seconds) || seconds <= 0 || seconds > LAST_SECOND) return fallback;
  return new Date(seconds * 1000).toISOString();
}
