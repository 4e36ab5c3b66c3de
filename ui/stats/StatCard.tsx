// One figure of the activity block: an icon, the value and what it measures.

export interface StatCardProps {
  icon: string;
  label: string;
  value: string;
}

export function StatCard({ icon, label, value }: StatCardProps) {
  return (
    <div className="bg-white border border-blush/50 rounded-lg px-4 py-3 flex items-center gap-3 min-w-0">
      <span aria-hidden="true" className="text-[20px] leading-none">
        {icon}
      </span>
      <div className="min-w-0">
        <p className="text-lg font-bold text-midnight-teal leading-tight">{value}</p>
        <p className="text-xs text-warm-gray truncate">{label}</p>
      </div>
    </div>
  );
}
