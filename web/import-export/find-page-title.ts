const TITLE_OPEN = /<title/gi;
const TITLE_CLOSE = '</title>';

/**
 * The text of the leftmost `<title…>text</title>` whose text holds no "<", trimmed;
 * null when there is none. Linear in the body, so a hostile page cannot stall the import.
 */
export function findPageTitle(body: string): string | null {
  let close = -1; // first ">" at or after the current opening tag's name
  let end = -1; // first "<" after that ">"
  for (const match of body.matchAll(TITLE_OPEN)) {
    const afterName = match.index + match[0].length;
    if (close < afterName) {
      close = body.indexOf('>', afterName);
      if (close === -1) return null;
      end = -1;
    }
    if (end === -1) {
      end = body.indexOf('<', close + 1);
      if (end === -1) return null;
    }
    if (body.slice(end, end + TITLE_CLOSE.length).toLowerCase() === TITLE_CLOSE) {
      return body.slice(close + 1, end).trim();
    }
  }
  return null;
}
