// The reading the page did before it had a worker: the engine's own parser on the page's thread,
// then the same walk. Run in the page by `page.evaluate`, so it holds everything it needs.

export interface DocumentLink {
  title: string;
  url: string;
  folder: string;
  tags: string[];
  addDate: string | null;
}

export function readWithDocumentParser(text: string): DocumentLink[] {
  const out: DocumentLink[] = [];
  const tags = (value: string | null) => (value ? value.split(',').map((piece) => piece.trim()).filter((piece) => piece !== '') : []);
  const walk = (start: Element) => {
    const stack: { next: Element | null; path: string }[] = [{ next: start.firstElementChild, path: '' }];
    const join = (path: string, name: string) => (path === '' ? name : `${path} / ${name}`);
    while (stack.length > 0) {
      const frame = stack[stack.length - 1];
      const element = frame.next;
      if (element === null) {
        stack.pop();
        continue;
      }
      frame.next = element.nextElementSibling;
      if (element.localName === 'dl') {
        stack.push({ next: element.firstElementChild, path: frame.path });
        continue;
      }
      if (element.localName !== 'dt') continue;
      const parts: Record<string, Element | null> = { h3: null, a: null, dl: null };
      for (let child = element.firstElementChild; child !== null; child = child.nextElementSibling) {
        if (child.localName in parts) parts[child.localName] ??= child;
      }
      const { h3: heading, a: link, dl: list } = parts;
      if (heading !== null && list !== null) {
        stack.push({ next: list.firstElementChild, path: join(frame.path, (heading.textContent ?? '').trim() || 'Unnamed Folder') });
        continue;
      }
      const url = link?.getAttribute('href') ?? '';
      if (link && url.startsWith('http')) {
        out.push({ title: (link.textContent ?? '').trim() || url, url, folder: frame.path, tags: tags(link.getAttribute('tags')), addDate: link.getAttribute('add_date') });
      }
      if (list !== null) stack.push({ next: list.firstElementChild, path: frame.path });
    }
  };
  const document = new DOMParser().parseFromString(text, 'text/html');
  for (const list of Array.from(document.getElementsByTagName('dl'))) {
    const parent = list.parentElement?.localName;
    if (parent !== 'dt' && parent !== 'dl') walk(list);
  }
  return out;
}
