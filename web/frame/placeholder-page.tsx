/** Stands in for a page that is not built yet: its own title and nothing else. */
export function PlaceholderPage({ title }: { title: string }) {
  return (
    <div className="flex h-full flex-col items-center justify-center gap-2 p-6 text-center">
      <h2 className="text-xl font-semibold tracking-tight">{title}</h2>
    </div>
  );
}
